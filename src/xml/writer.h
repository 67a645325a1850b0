#pragma once

#include <vector>

#include "module/component.h"
#include "vemo/platform/error_info.h"
#include "vemo/xml.h"
#include "xml/namespace_map.h"

namespace vemo {

class Utf8Output;
class XMLAttributes;
class XMLNamespaces;

/// Writes UTF-8 onto a stream as the calls come. It remembers only the open elements and their declarations.
class XMLWriter final : public Component<XMLWriter, IXMLWriter3, ISupportErrorInfo> {
public:
    static constexpr ClassInfo kClass{CLSID_XMLWriter, u"XMLWriter"};

    HRESULT WriteTo(IStream* stream) noexcept override { return stream ? Store(m_stream, stream) : E_POINTER; }
    HRESULT get_Stream(IStream** stream) noexcept override { return m_stream.CopyTo(stream); }
    HRESULT get_NormalizeLineBreaks(VARIANT_BOOL* normalize) noexcept override {
        return CopyOut(m_normalizeLineBreaks, normalize);
    }
    HRESULT put_NormalizeLineBreaks(VARIANT_BOOL normalize) noexcept override {
        return Store(m_normalizeLineBreaks, normalize);
    }

    HRESULT WriteStartTag(BSTR localName, BSTR namespaceURI, IXMLAttributes* attributes, IXMLNamespaces* namespaces,
                          VARIANT_BOOL empty) noexcept override;
    HRESULT WriteEndTag() noexcept override;
    HRESULT LookupPrefix(BSTR namespaceURI, BSTR* prefix) noexcept override;

    HRESULT WriteText(BSTR text) noexcept override;
    HRESULT WriteCDATA(BSTR text) noexcept override;
    HRESULT WriteRaw(BSTR xml) noexcept override;
    HRESULT WriteXMLDeclaration() noexcept override {
        return WriteMarkup(R"(<?xml version="1.0" encoding="utf-8" ?>)");
    }
    HRESULT WriteNewLine() noexcept override { return WriteMarkup("\r\n"); }
    HRESULT WriteTab() noexcept override { return WriteMarkup("\t"); }

    HRESULT WriteBoolean(VARIANT_BOOL value) noexcept override { return WriteScalar(Variant(VT_BOOL, value)); }
    HRESULT WriteByte(BYTE value) noexcept override { return WriteScalar(Variant(VT_UI1, value)); }
    HRESULT WriteShort(SHORT value) noexcept override { return WriteScalar(Variant(value)); }
    HRESULT WriteUInt16(USHORT value) noexcept override { return WriteScalar(Variant(VT_UI2, value)); }
    HRESULT WriteInteger(LONG value) noexcept override { return WriteScalar(Variant(value)); }
    HRESULT WriteUInt32(ULONG value) noexcept override { return WriteScalar(Variant(VT_UI4, value)); }
    HRESULT WriteInt64(LONGLONG value) noexcept override { return WriteScalar(Variant(value)); }
    HRESULT WriteFloat(float value) noexcept override { return WriteScalar(Variant(value)); }
    HRESULT WriteDouble(double value) noexcept override { return WriteScalar(Variant(value)); }
    HRESULT WriteDate(DATE value) noexcept override { return WriteScalar(Variant(VT_DATE, value)); }
    HRESULT WriteBinary(SAFEARRAY** bytes) noexcept override;
    HRESULT WriteVariant(const VARIANT* value) noexcept override;

    HRESULT InterfaceSupportsErrorInfo(REFIID) noexcept override { return S_OK; }

private:
    /// What `m_openNames` and `m_scopes` held before the element was opened.
    struct OpenElement {
        std::size_t nameStart;
        std::size_t declarationCount;
    };

    /// Gives `fill` an output and flushes it.
    template <class Fill>
    HRESULT Write(Fill fill) noexcept;
    HRESULT WriteMarkup(std::string_view ascii) noexcept;
    HRESULT WriteScalar(const VARIANT& value) noexcept;

    /// A failure leaves everything as it was.
    HRESULT Open(StringView localName, StringView namespaceURI, const XMLNamespaces* declarations) noexcept;
    void Close() noexcept;
    StringView InnermostName() const noexcept { return StringView(m_openNames).substr(m_open.back().nameStart); }
    /// Whether the open scopes have a prefix for each namespace of the attributes, and declare the prefixes of names
    /// that are given qualified.
    bool CanPrefix(StringView localName, const XMLAttributes* attributes) const noexcept;
    bool IsBound(StringView qualifiedName) const noexcept;
    /// The namespace and local name of an attribute whose prefix, if any, is bound.
    std::pair<StringView, StringView> ExpandedName(StringView name, StringView namespaceURI) const noexcept;
    /// E_INVALIDARG when the tag declares a prefix twice, or names two attributes alike.
    HRESULT CheckNamedOnce(const XMLAttributes* attributes, const XMLNamespaces* declared) const noexcept;
    void PutAttributes(Utf8Output& out, const XMLAttributes& attributes) const noexcept;

    ComPtr<IStream> m_stream;
    VARIANT_BOOL m_normalizeLineBreaks = VARIANT_FALSE;
    std::vector<OpenElement> m_open;
    String m_openNames;  ///< The qualified names of the open elements, back to back.
    NamespaceMap m_scopes;
};

}  // namespace vemo
