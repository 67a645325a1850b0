#pragma once

#include <span>
#include <vector>

#include "module/component.h"
#include "vemo/xml.h"

namespace vemo {

/// The namespace declarations of a start tag.
class XMLNamespaces final : public Component<XMLNamespaces, IXMLNamespaces, IXMLInitImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_XMLNamespaces, u"XMLNamespaces"};

    struct Declaration {
        BString prefix;
        BString uri;
    };

    /// The list itself when it is one of ours, else a copy of it. Null stays null.
    static HRESULT From(IXMLNamespaces* list, ComPtr<XMLNamespaces>& ours);

    std::span<const Declaration> Items() const noexcept { return m_items; }
    void Add(StringView prefix, StringView uri);

    HRESULT AddNamespace(BSTR prefix, BSTR namespaceURI) noexcept override;
    HRESULT DeleteNamespace(BSTR namespaceURI) noexcept override;
    HRESULT get_NamespaceCount(LONG* count) noexcept override { return CopyOut(LONG(m_items.size()), count); }
    HRESULT get_Prefix(LONG index, BSTR* text) noexcept override { return Get(index, &Declaration::prefix, text); }
    HRESULT get_NamespaceURI(LONG index, BSTR* text) noexcept override { return Get(index, &Declaration::uri, text); }

    HRESULT InitFromNode(IUnknown* element) noexcept override;

private:
    HRESULT Get(LONG index, BString Declaration::*field, BSTR* text) const noexcept;

    std::vector<Declaration> m_items;
};

}  // namespace vemo
