#pragma once

#include <span>
#include <vector>

#include "module/component.h"
#include "vemo/xml.h"

namespace vemo {

/// The attributes of a start tag.
class XMLAttributes final : public Component<XMLAttributes, IXMLAttributes, IXMLInitImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_XMLAttributes, u"XMLAttributes"};

    struct Attribute {
        BString localName;
        BString namespaceURI;  ///< Null for none.
        BString value;
    };

    /// The list itself when it is one of ours, else a copy of it. Null stays null.
    static HRESULT From(IXMLAttributes* list, ComPtr<XMLAttributes>& ours);

    std::span<const Attribute> Items() const noexcept { return m_items; }

    /// For the readers: an empty namespace is none.
    void Add(StringView localName, StringView namespaceURI, StringView value);

    HRESULT AddAttribute(BSTR localName, BSTR namespaceURI, BSTR value) noexcept override;
    HRESULT DeleteAttribute(BSTR localName, BSTR namespaceURI) noexcept override;
    HRESULT FindAttribute(BSTR localName, BSTR namespaceURI, LONG* index) noexcept override;
    HRESULT get_AttributeCount(LONG* count) noexcept override { return CopyOut(LONG(m_items.size()), count); }
    HRESULT get_LocalName(LONG index, BSTR* text) noexcept override { return Get(index, &Attribute::localName, text); }
    HRESULT get_NamespaceURI(LONG index, BSTR* text) noexcept override {
        return Get(index, &Attribute::namespaceURI, text);
    }
    HRESULT get_Value(LONG index, BSTR* text) noexcept override { return Get(index, &Attribute::value, text); }

    HRESULT InitFromNode(IUnknown* element) noexcept override;

private:
    HRESULT Get(LONG index, BString Attribute::*field, BSTR* text) const noexcept;

    std::vector<Attribute> m_items;
};

}  // namespace vemo
