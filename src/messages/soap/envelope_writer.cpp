#include "messages/soap/envelope_writer.h"

#include "hubkit/format.h"
#include "hubkit/stream_io.h"
#include "hubkit/xml_vocabulary.h"
#include "platform/xml/sax.h"

namespace vemo {
namespace {

constexpr std::size_t kFlushLength = std::size_t{16} * 1024;

}  // namespace

HRESULT EnvelopeWriter::WriteCall(StringView name, StringView namespaceUri, const ElementNode& call) {
    StartEnvelope();
    const auto declare = [&](StringView prefix, StringView uri) {
        WriteDeclaration(prefix, uri);
        m_prefixes[uri] = prefix;
    };
    if (!namespaceUri.empty()) declare(u"tns", namespaceUri);
    if (!XmlNamespaceUtil::IsVemoNamespace(namespaceUri)) declare(u"vemo", c_xml_ns_vemo);
    m_prefixes[View(c_bstr_xml_ns_xsd)] = u"xsd";

    const StringView prefix = namespaceUri.empty() ? u"" : u"tns:";
    m_out.append(u"><soap:Body><").append(prefix);
    WriteEscaped(name);
    m_out += u'>';
    for (const ElementNode* parameter : call.children) RETURN_IF_FAILED(WriteElement(*parameter));
    m_out.append(u"</").append(prefix);
    WriteEscaped(name);
    m_out += u'>';
    return EndEnvelope();
}

HRESULT EnvelopeWriter::WriteFault(StringView description) {
    StartEnvelope();
    // Peers test for this code, in lower case, whoever is at fault.
    m_out += u"><soap:Body><soap:Fault><faultcode>soap:client</faultcode><faultstring>";
    WriteEscaped(description);
    m_out += u"</faultstring><detail></detail></soap:Fault>";
    return EndEnvelope();
}

void EnvelopeWriter::StartEnvelope() {
    // Peers compare these 39 bytes as they stand, the blank before "?>" included.
    m_out += uR"(<?xml version="1.0" encoding="utf-8" ?><soap:Envelope)";
    WriteDeclaration(u"soap", View(c_bstr_xml_ns_soap));
    WriteDeclaration(u"xsi", View(c_bstr_xml_ns_xsi));
    WriteDeclaration(u"xsd", View(c_bstr_xml_ns_xsd));
}

HRESULT EnvelopeWriter::EndEnvelope() {
    m_out += u"</soap:Body></soap:Envelope>";
    return Flush();
}

/// A tree that was read from a peer may be deeper than the stack, so the open elements are kept in a list.
HRESULT EnvelopeWriter::WriteElement(const ElementNode& top) {
    RETURN_IF_FAILED(WriteStartTag(top));
    while (!m_open.empty()) {
        OpenElement& open = m_open.back();
        if (!open.element->isNil && open.nextChild < open.element->children.size()) {
            RETURN_IF_FAILED(WriteStartTag(*open.element->children[open.nextChild++]));
        } else {
            WriteEndTag(open);
            m_open.pop_back();
        }
        if (m_out.size() >= kFlushLength) RETURN_IF_FAILED(Flush());
    }
    return S_OK;
}

/// A type that a peer named with more than one colon would not come back as it was.
HRESULT EnvelopeWriter::WriteStartTag(const ElementNode& element) {
    const StringView typeName = View(element.typeName);
    if (!typeName.empty() && !IsXmlLocalName(typeName)) return E_INVALIDARG;
    m_open.push_back({&element, 0, m_declared.size()});
    const StringView uri = View(element.namespaceUri);
    const bool isNewUri = LookupOrDeclarePrefix(uri);
    m_out += u'<';
    WriteName(uri, View(element.localName));
    if (isNewUri) WriteDeclaration(m_prefixes[uri], uri);

    if (!typeName.empty()) {
        const StringView typeUri = View(element.typeNamespace);
        if (LookupOrDeclarePrefix(typeUri)) WriteDeclaration(m_prefixes[typeUri], typeUri);
        m_out += u" xsi:type=\"";
        WriteName(typeUri, View(element.typeName));
        m_out += u'"';
    }
    m_out += element.isNil ? u" xsi:nil=\"true\" />" : u">";
    return S_OK;
}

void EnvelopeWriter::WriteEndTag(const OpenElement& open) {
    const ElementNode& element = *open.element;
    if (!element.isNil) {
        if (element.children.empty()) WriteEscaped(View(element.text));
        m_out += u"</";
        WriteName(View(element.namespaceUri), View(element.localName));
        m_out += u'>';
    }
    for (; m_declared.size() > open.outerDeclarations; m_declared.pop_back()) m_prefixes.erase(m_declared.back());
}

/// The count goes on from the message's last writing and is never reset: peers have only ever seen the numbers grow.
bool EnvelopeWriter::LookupOrDeclarePrefix(StringView uri) {
    if (uri.empty() || m_prefixes.contains(uri)) return false;
    m_prefixes[uri] = Format("ns{}", m_nextPrefix++);
    m_declared.push_back(uri);
    return true;
}

void EnvelopeWriter::WriteDeclaration(StringView prefix, StringView uri) {
    m_out.append(u" xmlns:").append(prefix).append(u"=\"");
    WriteEscaped(uri, kAsValue);
    m_out += u'"';
}

void EnvelopeWriter::WriteName(StringView uri, StringView localName) {
    if (!uri.empty()) m_out.append(m_prefixes[uri]) += u':';
    WriteEscaped(localName);
}

/// Readers would turn a CR into a line feed, and the white space of a value into spaces. What XML cannot hold, which
/// only a fault's description may have, is left out.
void EnvelopeWriter::WriteEscaped(StringView text, bool isValue) {
    for (const char16_t c : text) {
        switch (c) {
            case u'\0': return;  // Peers never received what follows a NUL, and some stop reading there.
            case u'"': m_out += u"&quot;"; break;
            case u'&': m_out += u"&amp;"; break;
            case u'\'': m_out += u"&apos;"; break;
            case u'<': m_out += u"&lt;"; break;
            case u'>': m_out += u"&gt;"; break;
            case u'\r': m_out += u"&#13;"; break;
            case u'\t': m_out += isValue ? u"&#9;" : u"\t"; break;
            case u'\n': m_out += isValue ? u"&#10;" : u"\n"; break;
            default:
                if (IsXmlCharacter(c)) m_out += c;
        }
    }
}

HRESULT EnvelopeWriter::Flush() {
    const std::string bytes = ToUtf8(m_out);
    m_out.clear();
    if (bytes.size() > UINT32_MAX) return E_OUTOFMEMORY;
    return HkStreamWrite(m_stream, bytes.data(), static_cast<ULONG>(bytes.size()));
}

}  // namespace vemo
