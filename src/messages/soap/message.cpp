#include "messages/soap/message.h"

#include "hubkit/xml_vocabulary.h"
#include "messages/error_object.h"
#include "messages/soap/envelope_writer.h"
#include "messages/soap/serialize_data.h"
#include "messages/soap/soap_rpc_decoder.h"
#include "platform/xml/sax.h"
#include "streams/memory_blob_stream.h"

namespace vemo {

Message::Message() : m_tree(std::make_shared<ElementFactory>()) {}

HRESULT Message::put_Name(BSTR name) noexcept {
    if (!View(name).empty() && !IsXmlLocalName(View(name))) return E_INVALIDARG;
    return MessageBase::put_Name(name);
}

HRESULT Message::put_NamespaceURI(BSTR uri) noexcept try {
    if (!IsXmlText(View(uri))) return E_INVALIDARG;
    RETURN_IF_FAILED(MessageBase::put_NamespaceURI(uri));
    if (EqualsNoCase(View(uri), c_xml_ns_vemo) || !XmlNamespaceUtil::IsVemoNamespace(View(uri))) return S_OK;
    ComPtr<IPropertySet>& properties = m_tree->Properties();
    if (!properties) RETURN_IF_FAILED(CreateInstanceAs(properties, CLSID_PropertySet));
    return properties->SetProperty(c_xml_doc_ns_property, Variant(uri));
}
CATCH_RETURN

HRESULT Message::get_Parameters(IXMLSerializeData** parameters) noexcept try {
    RETURN_IF_NULL(parameters);
    *parameters = nullptr;
    ComPtr<IXMLTypeMapper3> mapper;
    RETURN_IF_FAILED(CreateInstanceAs(mapper, CLSID_XMLTypeMapper));
    return Make<SerializeData>(m_tree, m_tree->CallElement(), mapper).CopyTo(parameters);
}
CATCH_RETURN

HRESULT Message::ReadXML(IStream* stream) noexcept try {
    RETURN_IF_NULL(stream);
    std::string copy;
    std::string_view bytes;
    RETURN_IF_FAILED(ReadRest(*stream, copy, bytes));
    m_tree = std::make_shared<ElementFactory>(m_tree->Properties());
    m_tree->ReserveFor(bytes.size());
    SoapRpcDecoder decoder(*m_tree);
    const HRESULT parsed = ParseXml(bytes, decoder);
    decoder.Finish();
    RETURN_IF_FAILED(parsed);

    m_faultCode = S_OK;
    m_faultInfo.reset();
    if (const auto& fault = decoder.Fault()) {
        const bool notFound = fault->code == u"client" && FindNoCase(fault->text, u"file not found") != String::npos;
        // Hosts read a fault from the message: the reading itself succeeded.
        m_faultCode = notFound ? E_HTTP_NOT_FOUND : E_FAIL;
        return MakeErrorObject(fault->text.c_str(), ISystemMessage::kIID, m_faultInfo);
    }
    if (const ElementNode& call = m_tree->CallElement(); call.localName) {
        m_name = View(call.localName);
        m_namespaceUri = View(call.namespaceUri);
    }
    return S_OK;
}
CATCH_RETURN

HRESULT Message::WriteXML(IStream* stream) noexcept try {
    RETURN_IF_NULL(stream);
    EnvelopeWriter writer(*stream, m_nextPrefix);
    if (IsFault()) {
        BString description;
        if (m_faultInfo && m_faultInfo->GetDescription(description.put()) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
        return writer.WriteFault(description.view());
    }
    const StringView name = m_name.c_str();
    return name.empty() ? E_INVALIDARG : writer.WriteCall(name, m_namespaceUri.c_str(), m_tree->CallElement());
}
CATCH_RETURN

}  // namespace vemo
