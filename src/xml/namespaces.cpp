/*
 * Holds prefix and URI pairs that are filled in one of three ways: pair by pair, copied from
 * another implementation's list, or taken from the start tag at which one of our readers stands.
 */
#include "xml/namespaces.h"

#include "xml/reader.h"

namespace vemo {

HRESULT XMLNamespaces::From(IXMLNamespaces* list, ComPtr<XMLNamespaces>& ours) {
    ours = ImplementationOf<XMLNamespaces>(list);
    if (ours || !list) return S_OK;
    ours = Make<XMLNamespaces>();
    LONG count = 0;
    RETURN_IF_FAILED(list->get_NamespaceCount(&count));
    for (LONG i = 0; i < count; ++i) {
        // The entry is added first and filled in place, so after a failure `ours` holds a partly
        // filled list.
        Declaration& item = ours->m_items.emplace_back();
        RETURN_IF_FAILED(list->get_Prefix(i, item.prefix.put()));
        RETURN_IF_FAILED(list->get_NamespaceURI(i, item.uri.put()));
    }
    return S_OK;
}

void XMLNamespaces::Add(StringView prefix, StringView uri) {
    Declaration item{BString(prefix), BString(uri)};
    m_items.push_back(std::move(item));
}

HRESULT XMLNamespaces::AddNamespace(BSTR prefix, BSTR namespaceURI) noexcept try {
    Declaration item{BString::Copy(prefix), BString::Copy(namespaceURI)};
    m_items.push_back(std::move(item));
    return S_OK;
}
CATCH_RETURN

HRESULT XMLNamespaces::DeleteNamespace(BSTR namespaceURI) noexcept {
    // Removes the first match only: a URI declared under two prefixes takes two calls.
    const auto found = std::ranges::find(m_items, View(namespaceURI), [](const auto& item) { return item.uri.view(); });
    if (found == m_items.end()) return E_INVALIDARG;
    m_items.erase(found);
    return S_OK;
}

// The member pointer selects prefix or URI, so both getters share one range check.
HRESULT XMLNamespaces::Get(LONG index, BString Declaration::*field, BSTR* text) const noexcept {
    RETURN_IF_NULL(text);
    return index >= 0 && index < std::ssize(m_items) ? (m_items[index].*field).CopyTo(text) : E_INVALIDARG;
}

HRESULT XMLNamespaces::InitFromNode(IUnknown* element) noexcept try {
    // Emptied before the element is looked at, so a null element gives an empty list with success
    // and a foreign one an empty list with E_INVALIDARG.
    m_items.clear();
    if (!element) return S_OK;
    const auto reader = ImplementationOf<XMLReader>(element);
    if (!reader || !reader->HasElement()) return E_INVALIDARG;
    for (const XmlAttribute attribute : reader->Attributes()) {
        if (const auto prefix = attribute.DeclaredPrefix()) Add(*prefix, attribute.value);
    }
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
