#pragma once

#include "hubkit/xml_values.h"
#include "module/component.h"
#include "vemo/xml.h"
#include "xml/text_cursor.h"

namespace vemo {

/// Reads a file forward only, one piece of markup at a time.
class XMLTextReader final : public Component<XMLTextReader, IXMLTextReader> {
public:
    static constexpr ClassInfo kClass{CLSID_XMLTextReader, u"XMLTextReader", u"\"vemoSystem.XMLTextReader\"", u"\"\""};

    HRESULT ReadFrom(BSTR path) noexcept override;
    HRESULT Read(VARIANT_BOOL* found) noexcept override;
    HRESULT AdvanceToElement(BSTR localName, BSTR namespaceURI) noexcept override;
    HRESULT AdvanceToElementWithoutNamespace(BSTR localName) noexcept override;
    HRESULT SkipToEndElement() noexcept override;
    HRESULT ReadElement(BSTR* xml) noexcept override;

    HRESULT get_EOF(VARIANT_BOOL* atEnd) noexcept override { return CopyOut(!m_more, atEnd); }
    HRESULT get_LocalName(BSTR* localName) noexcept override;
    HRESULT get_NamespaceURI(BSTR* namespaceURI) noexcept override;
    HRESULT get_Prefix(BSTR* prefix) noexcept override;
    HRESULT get_Namespaces(IXMLNamespaces** namespaces) noexcept override;
    HRESULT get_Attributes(IXMLAttributes** attributes) noexcept override;
    HRESULT LookupNamespaceURI(BSTR prefix, BSTR* namespaceURI) noexcept override;

    HRESULT ReadText(BSTR* text) noexcept override;
    HRESULT ReadBoolean(VARIANT_BOOL* value) noexcept override { return ReadValue(VT_BOOL, value); }
    HRESULT ReadByte(BYTE* value) noexcept override { return ReadValue(VT_UI1, value); }
    HRESULT ReadShort(SHORT* value) noexcept override { return ReadValue(VT_I2, value); }
    HRESULT ReadInteger(LONG* value) noexcept override { return ReadValue(VT_I4, value); }
    HRESULT ReadUInt16(USHORT* value) noexcept override { return ReadValue(VT_UI2, value); }
    HRESULT ReadUInt32(ULONG* value) noexcept override { return ReadValue(VT_UI4, value); }
    HRESULT ReadFloat(float* value) noexcept override { return ReadValue(VT_R4, value); }
    HRESULT ReadDouble(double* value) noexcept override { return ReadValue(VT_R8, value); }
    HRESULT ReadDate(DATE* value) noexcept override { return ReadValue(VT_DATE, value); }
    HRESULT ReadBinary(SAFEARRAY** bytes) noexcept override { return ReadValue(kByteArrayType, bytes); }
    HRESULT ReadVariant(VARIANT* value) noexcept override;

private:
    /// How every method with a result begins: clears it, and checks that a file is open.
    template <class T>
    HRESULT Prepare(T* out) const noexcept {
        RETURN_IF_NULL(out);
        *out = T{};
        return m_scan ? S_OK : E_UNEXPECTED;
    }

    template <class T>
    HRESULT ReadValue(VARTYPE type, T* value) noexcept {
        RETURN_IF_FAILED(Prepare(value));
        RETURN_IF_FAILED(CollectText());
        return ParseXmlValue(m_cursor->Text(), type, value);
    }

    /// S_OK while there is more to read, S_FALSE at the end, or why the scan has broken off.
    HRESULT CheckParseState() const noexcept;
    /// An ill-formed step does not fail: what it delivered counts, and the next check tells.
    HRESULT PullStep() noexcept;

    /// These answer S_FALSE at the end of the file.
    HRESULT MoveToNextElement() noexcept;
    HRESULT MoveToNamed(StringView localName, StringView namespaceURI) noexcept;
    HRESULT MoveToEndTag();

    HRESULT ReadToEndElement() noexcept;
    HRESULT CollectText() noexcept { return m_cursor->LeaveEmptyElement() ? S_OK : ReadToEndElement(); }
    HRESULT CheckInitialized() const noexcept;
    HRESULT Report(HRESULT result, StringView description) const noexcept;

    std::unique_ptr<TextCursor> m_cursor;
    std::unique_ptr<XmlFileScan> m_scan;
    bool m_more = false;
    bool m_hasFailed = false;
};

}  // namespace vemo
