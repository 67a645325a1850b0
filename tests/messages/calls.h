// Calls for the tests of both message forms.
#pragma once

#include "support/testing.h"
#include "support/values.h"
#include "vemo/collections.h"
#include "vemo/messages.h"
#include "vemo/xml.h"

namespace vemo::test {

using Members = IXMLSerializeData;

// A call named "Go" without parameters or properties. Tests that compare whole streams pass a
// shorter namespace.
inline ComPtr<ISystemMessage> NewCall(REFCLSID form, BSTR namespaceUri = u"urn:t"_bstr) {
    auto message = Create<ISystemMessage>(form);
    Require(message->put_Name(u"Go"_bstr));
    Require(message->put_NamespaceURI(namespaceUri));
    return message;
}

// This is the message's own list, so what is added through it becomes part of the message.
inline ComPtr<Members> ParametersOf(const ComPtr<ISystemMessage>& message) {
    return Get(message, &ISystemMessage::get_Parameters);
}

// The description is set through one interface of the error object and read through another, hence
// the query at the end. The object is handed to the caller and not set as the thread's current
// error.
inline ComPtr<IErrorInfo> ErrorOf(const char16_t* description) {
    ComPtr<ICreateErrorInfo> error;
    Require(CreateErrorInfo(error.put()));
    Require(error->SetDescription(description));
    return As<IErrorInfo>(error);
}

inline String FaultTextOf(const ComPtr<ISystemMessage>& message) {
    return Get(Get(message, &ISystemMessage::get_FaultInfo), &IErrorInfo::GetDescription);
}

inline std::string XmlOf(const ComPtr<ISystemMessage>& message) {
    const auto stream = StreamOf();
    Require(message->WriteXML(stream.get()));
    return std::string(BytesOf(*stream));
}

// Makes the XML form only; binary messages are loaded from bytes instead.
inline ComPtr<ISystemMessage> MessageOf(std::string_view xml) {
    auto message = Create<ISystemMessage>(CLSID_Message);
    Require(message->ReadXML(StreamOf(xml).get()));
    return message;
}

}  // namespace vemo::test
