#pragma once

#include "hubkit/xml_values.h"
#include "module/component.h"
#include "platform/xml/tree.h"
#include "xml/element_marks.h"

namespace vemo {

/// A cursor on the elements of a document in memory.
class XMLReader final : public Component<XMLReader, IXMLReader3, IXMLReaderImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_XMLReader, u"XMLReader", u"\"vemoSystem.XMLReader\"", u"\"\""};

    /// With `isUtf8` the encoding that the bytes declare does not count.
    HRESULT Load(std::string_view bytes, bool isUtf8) noexcept;
    static constexpr bool kUtf8 = true;
    static constexpr bool kAsDeclared = false;

    /// The two after it need a current element.
    bool HasElement() const noexcept { return m_element != XmlTree::kNone; }
    auto Attributes() const noexcept { return m_tree->Attributes(m_element); }
    ElementMarks Marks() const;

    HRESULT ReadFrom(IUnknown* source) noexcept override;
    HRESULT LoadXML(BSTR xml) noexcept override;
    HRESULT InitFromDocument(IUnknown* document) noexcept override;

    HRESULT get_LocalName(BSTR* localName) noexcept override;
    HRESULT get_NamespaceURI(BSTR* namespaceURI) noexcept override;
    HRESULT get_Prefix(BSTR* prefix) noexcept override;
    HRESULT get_Namespaces(IXMLNamespaces** namespaces) noexcept override;
    HRESULT get_Attributes(IXMLAttributes** attributes) noexcept override;
    HRESULT LookupNamespaceURI(BSTR prefix, BSTR* namespaceURI) noexcept override;

    HRESULT HasElementChildren(VARIANT_BOOL* has) noexcept override;
    HRESULT IsLastChild(VARIANT_BOOL* isLast) noexcept override;
    HRESULT NextElement() noexcept override { return MoveTo(&XmlTree::NextSibling); }
    HRESULT OpenElement() noexcept override { return MoveTo(&XmlTree::FirstChild); }
    HRESULT CloseElement() noexcept override;

    HRESULT ReadText(BSTR* text) noexcept override;
    HRESULT ReadBoolean(VARIANT_BOOL* value) noexcept override { return ReadValue(VT_BOOL, value); }
    HRESULT ReadByte(BYTE* value) noexcept override { return ReadValue(VT_UI1, value); }
    HRESULT ReadShort(SHORT* value) noexcept override { return ReadValue(VT_I2, value); }
    HRESULT ReadUInt16(USHORT* value) noexcept override { return ReadValue(VT_UI2, value); }
    HRESULT ReadInteger(LONG* value) noexcept override { return ReadValue(VT_I4, value); }
    HRESULT ReadUInt32(ULONG* value) noexcept override { return ReadValue(VT_UI4, value); }
    HRESULT ReadInt64(LONGLONG* value) noexcept override { return ReadValue(VT_I8, value); }
    HRESULT ReadFloat(float* value) noexcept override { return ReadValue(VT_R4, value); }
    HRESULT ReadDouble(double* value) noexcept override { return ReadValue(VT_R8, value); }
    HRESULT ReadDate(DATE* value) noexcept override { return ReadValue(VT_DATE, value); }
    HRESULT ReadBinary(SAFEARRAY** bytes) noexcept override { return ReadValue(kByteArrayType, bytes); }
    HRESULT ReadVariant(VARIANT* value) noexcept override;
    HRESULT ReadXML(BSTR* xml) noexcept override;

private:
    /// How every method with a result begins: clears it, and checks that there is a current element.
    template <class T>
    HRESULT Prepare(T* out) const noexcept {
        RETURN_IF_NULL(out);
        *out = T{};
        return HasElement() ? S_OK : E_UNEXPECTED;
    }

    template <class T>
    HRESULT ReadValue(VARTYPE type, T* value) const noexcept {
        RETURN_IF_FAILED(Prepare(value));
        return ParseXmlValue(m_tree->Text(m_element), type, value);
    }

    template <class List, class I>
    HRESULT MakeList(I** list) noexcept;

    HRESULT MoveTo(XmlTree::NodeId (XmlTree::*relative)(XmlTree::NodeId) const noexcept) noexcept;
    void StandOnRoot(std::shared_ptr<const XmlTree> tree) noexcept;

    std::shared_ptr<const XmlTree> m_tree;
    XmlTree::NodeId m_element = XmlTree::kNone;
};

}  // namespace vemo
