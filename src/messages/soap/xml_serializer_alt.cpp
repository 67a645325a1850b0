#include "messages/soap/xml_serializer_alt.h"

#include "hubkit/stream_io.h"
#include "hubkit/xml_vocabulary.h"
#include "messages/soap/message.h"
#include "xml/element_marks.h"

namespace vemo {
namespace {

struct XmlType {
    BString name;
    BString namespaceUri;
};

/// Replaces `type` by the `xsi:type` of the top element, if it has one whose prefix is bound.
HRESULT ReadStatedType(BSTR xml, XmlType& type) {
    ComPtr<IXMLStream> text;
    ComPtr<IXMLReader> reader;
    RETURN_IF_FAILED(CreateInstanceAs(text, CLSID_XMLStream));
    RETURN_IF_FAILED(text->LoadFromString(xml));
    RETURN_IF_FAILED(CreateInstanceAs(reader, CLSID_XMLReader));
    RETURN_IF_FAILED(reader->ReadFrom(text.get()));
    ElementMarks marks;
    RETURN_IF_FAILED(ReadElementMarks(*reader, marks));
    if (marks.typeNamespace) type = {BString(marks.typeName), BString(*marks.typeNamespace)};
    return S_OK;
}

HRESULT WriteEnvelope(BSTR xml, BSTR typeNamespace, IStream& stream) noexcept {
    ComPtr<IXMLNamespaces> namespaces;
    RETURN_IF_FAILED(CreateInstanceAs(namespaces, CLSID_XMLNamespaces));
    RETURN_IF_FAILED(namespaces->AddNamespace(c_bstr_xml_nsprefix_soap, c_bstr_xml_ns_soap));
    RETURN_IF_FAILED(namespaces->AddNamespace(u"bogus"_bstr, typeNamespace));

    ComPtr<IXMLWriter> writer;
    RETURN_IF_FAILED(CreateInstanceAs(writer, CLSID_XMLWriter));
    RETURN_IF_FAILED(writer->WriteTo(&stream));
    const auto open = [&](BSTR name, BSTR uri, IXMLNamespaces* declarations = nullptr) {
        return writer->WriteStartTag(name, uri, nullptr, declarations, VARIANT_FALSE);
    };
    RETURN_IF_FAILED(open(u"Envelope"_bstr, c_bstr_xml_ns_soap, namespaces.get()));
    RETURN_IF_FAILED(open(u"Body"_bstr, c_bstr_xml_ns_soap));
    RETURN_IF_FAILED(open(u"BogusMethod"_bstr, typeNamespace));
    RETURN_IF_FAILED(writer->WriteRaw(xml));
    for (int opened = 3; opened > 0; --opened) RETURN_IF_FAILED(writer->WriteEndTag());
    return Rewind(stream);
}

}  // namespace

HRESULT XMLSerializerAlt::LoadFromString(BSTR xml, BSTR typeName, BSTR typeNamespaceURI, IUnknown** object) noexcept
    try {
    RETURN_IF_NULL(object);
    *object = nullptr;
    if (View(xml).empty()) return E_INVALIDARG;
    XmlType type{BString::Copy(typeName), BString::Copy(typeNamespaceURI)};
    RETURN_IF_FAILED(ReadStatedType(xml, type));
    if (type.name.empty() || type.namespaceUri.empty()) return E_INVALIDARG;

    ComPtr<IStream> envelope;
    RETURN_IF_FAILED(CreateInstanceAs(envelope, CLSID_XMLStream));
    RETURN_IF_FAILED(WriteEnvelope(xml, type.namespaceUri, *envelope));
    const auto message = Make<Message>();
    RETURN_IF_FAILED(message->ReadXML(envelope.get()));

    ComPtr<IXMLSerializeData> parameters;
    LONG count = 0;
    RETURN_IF_FAILED(message->get_Parameters(parameters.put()));
    RETURN_IF_FAILED(parameters->get_Count(&count));
    return count == 0 ? E_FAIL : parameters->GetObject(0, type.namespaceUri, type.name, object);
}
CATCH_RETURN

}  // namespace vemo
