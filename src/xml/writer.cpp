#include "xml/writer.h"

#include "hubkit/xml_values.h"
#include "xml/attributes.h"
#include "xml/namespaces.h"
#include "xml/utf8_output.h"

namespace vemo {
namespace {

void PutDeclarations(Utf8Output& out, const XMLNamespaces& declarations) noexcept {
    for (const auto& [prefix, uri] : declarations.Items()) {
        out.Markup(prefix.empty() ? " xmlns" : " xmlns:").Escaped(prefix.view());
        out.Markup("='").Escaped(uri.view()).Markup("'");
    }
}

}  // namespace

template <class Fill>
HRESULT XMLWriter::Write(Fill fill) noexcept {
    if (!m_stream) return E_UNEXPECTED;
    Utf8Output out(*m_stream, m_normalizeLineBreaks);
    fill(out);
    return out.Flush();
}

HRESULT XMLWriter::Open(StringView localName, StringView namespaceURI, const XMLNamespaces* declarations) noexcept {
    const std::size_t depth = m_open.size();
    HRESULT result = E_INVALIDARG;
    try {
        m_open.push_back({m_openNames.size(), m_scopes.Count()});
        if (declarations) {
            for (const auto& [prefix, uri] : declarations->Items()) m_scopes.Declare(prefix.view(), uri.view());
        }
        const String* prefix = namespaceURI.empty() ? nullptr : m_scopes.LookupPrefix(namespaceURI);
        if (prefix || namespaceURI.empty()) {
            if (prefix && !prefix->empty()) m_openNames.append(prefix->c_str()) += u':';
            m_openNames += localName;
            return S_OK;
        }
    } catch (...) {
        result = CurrentExceptionResult();
    }
    if (m_open.size() > depth) Close();
    return result;
}

void XMLWriter::Close() noexcept {
    m_openNames.erase(m_open.back().nameStart);
    m_scopes.CutTo(m_open.back().declarationCount);
    m_open.pop_back();
}

bool XMLWriter::PutAttributes(Utf8Output& out, const XMLAttributes& attributes) const noexcept {
    for (const auto& [localName, namespaceURI, value] : attributes.Items()) {
        out.Markup(" ");
        if (!namespaceURI.empty()) {
            const String* prefix = m_scopes.LookupPrefix(namespaceURI.view(), true);
            if (!prefix) return false;
            out.Escaped(*prefix).Markup(":");
        }
        out.Escaped(localName.view()).Markup("='").Escaped(value.view()).Markup("'");
    }
    return true;
}

HRESULT XMLWriter::WriteStartTag(BSTR localName, BSTR namespaceURI, IXMLAttributes* attributes,
                                 IXMLNamespaces* namespaces, VARIANT_BOOL empty) noexcept try {
    if (!m_stream) return E_UNEXPECTED;
    if (View(localName).empty()) return E_INVALIDARG;
    ComPtr<XMLAttributes> attributeList;
    ComPtr<XMLNamespaces> declarations;
    if (attributes) RETURN_IF_FAILED(XMLAttributes::From(attributes, attributeList));
    if (namespaces) RETURN_IF_FAILED(XMLNamespaces::From(namespaces, declarations));
    RETURN_IF_FAILED(Open(View(localName), View(namespaceURI), declarations.get()));

    bool isComplete = false;
    const HRESULT result = Write([&](Utf8Output& out) {
        out.Markup("<").Escaped(InnermostName());
        isComplete = !attributeList || PutAttributes(out, *attributeList);
        if (!isComplete) return;
        if (declarations) PutDeclarations(out, *declarations);
        out.Markup(empty ? "/>" : ">");
    });
    if (!isComplete) return E_INVALIDARG;
    if (empty) Close();
    return result;
} catch (...) {
    return CurrentExceptionResult();
}

HRESULT XMLWriter::WriteEndTag() noexcept {
    if (m_open.empty()) return E_UNEXPECTED;
    const HRESULT result = Write([&](Utf8Output& out) { out.Markup("</").Escaped(InnermostName()).Markup(">"); });
    Close();
    return result;
}

HRESULT XMLWriter::LookupPrefix(BSTR namespaceURI, BSTR* prefix) noexcept {
    if (!namespaceURI || !prefix) return E_POINTER;
    *prefix = nullptr;
    const String* found = m_scopes.LookupPrefix(View(namespaceURI));
    return found ? CopyOut(*found, prefix) : E_INVALIDARG;
}

HRESULT XMLWriter::WriteText(BSTR text) noexcept {
    return Write([&](Utf8Output& out) { out.Escaped(View(text)); });
}

HRESULT XMLWriter::WriteCDATA(BSTR text) noexcept {
    return Write([&](Utf8Output& out) {
        out.Markup("<![CDATA[");
        // "]]>" would end the section, so it is split between two.
        StringView rest = ViewToNul(text);
        for (std::size_t end = 0; (end = rest.find(u"]]>")) != rest.npos; rest.remove_prefix(end + 2))
            out.Raw(rest.substr(0, end + 2)).Markup("]]><![CDATA[");
        out.Raw(rest).Markup("]]>");
    });
}

HRESULT XMLWriter::WriteRaw(BSTR xml) noexcept {
    if (m_stream) RETURN_IF_NULL(xml);
    return Write([&](Utf8Output& out) { out.Raw(View(xml)); });
}

HRESULT XMLWriter::WriteMarkup(std::string_view ascii) noexcept {
    return Write([&](Utf8Output& out) { out.Markup(ascii); });
}

HRESULT XMLWriter::WriteScalar(const VARIANT& value) noexcept {
    if (!m_stream) return E_UNEXPECTED;
    XmlScalarText text;
    RETURN_IF_FAILED(text.Format(value));
    return WriteMarkup(text.view());
}

HRESULT XMLWriter::WriteBinary(SAFEARRAY** bytes) noexcept {
    if (m_stream) RETURN_IF_NULL(bytes);
    return Write([&](Utf8Output& out) { out.Base64(XmlBytesOf(*bytes)); });
}

HRESULT XMLWriter::WriteVariant(const VARIANT* value) noexcept {
    if (!m_stream) return E_UNEXPECTED;
    RETURN_IF_NULL(value);
    switch (value->vt) {
        case VT_EMPTY:
        case VT_NULL: return S_OK;
        case VT_BSTR: return WriteText(value->bstrVal);
        case kByteArrayType: return Write([&](Utf8Output& out) { out.Base64(XmlBytesOf(value->parray)); });
        default: return WriteScalar(*value);
    }
}

}  // namespace vemo
