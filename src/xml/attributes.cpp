#include "xml/attributes.h"

#include "xml/reader.h"

namespace vemo {

HRESULT XMLAttributes::From(IXMLAttributes* list, ComPtr<XMLAttributes>& ours) {
    ours = ImplementationOf<XMLAttributes>(list);
    if (ours || !list) return S_OK;
    ours = Make<XMLAttributes>();
    LONG count = 0;
    RETURN_IF_FAILED(list->get_AttributeCount(&count));
    for (LONG i = 0; i < count; ++i) {
        Attribute& item = ours->m_items.emplace_back();
        RETURN_IF_FAILED(list->get_NamespaceURI(i, item.namespaceURI.put()));
        RETURN_IF_FAILED(list->get_LocalName(i, item.localName.put()));
        RETURN_IF_FAILED(list->get_Value(i, item.value.put()));
    }
    return S_OK;
}

void XMLAttributes::Add(StringView localName, StringView namespaceURI, StringView value) {
    Attribute item;
    item.localName = BString(localName);
    if (!namespaceURI.empty()) item.namespaceURI = BString(namespaceURI);
    item.value = BString(value);
    m_items.push_back(std::move(item));
}

HRESULT XMLAttributes::AddAttribute(BSTR localName, BSTR namespaceURI, BSTR value) noexcept try {
    if (View(localName).empty()) return E_INVALIDARG;
    Attribute item{BString::Copy(localName), BString::Copy(namespaceURI), BString::Copy(value)};
    m_items.push_back(std::move(item));
    return S_OK;
}
CATCH_RETURN

HRESULT XMLAttributes::DeleteAttribute(BSTR localName, BSTR namespaceURI) noexcept {
    LONG index = -1;
    if (FindAttribute(localName, namespaceURI, &index) != S_OK) return E_INVALIDARG;
    m_items.erase(m_items.begin() + index);
    return S_OK;
}

HRESULT XMLAttributes::FindAttribute(BSTR localName, BSTR namespaceURI, LONG* index) noexcept {
    RETURN_IF_NULL(index);
    // A null namespace is not an empty one: hosts pass back what the list gave them, null for no namespace.
    const auto found = std::ranges::find_if(m_items, [&](const Attribute& item) {
        return item.localName.view() == View(localName) && !item.namespaceURI.get() == !namespaceURI &&
               item.namespaceURI.view() == View(namespaceURI);
    });
    *index = found == m_items.end() ? -1 : LONG(found - m_items.begin());
    return *index < 0 ? S_FALSE : S_OK;
}

HRESULT XMLAttributes::Get(LONG index, BString Attribute::*field, BSTR* text) const noexcept {
    RETURN_IF_NULL(text);
    return index >= 0 && index < std::ssize(m_items) ? (m_items[index].*field).CopyTo(text) : E_INVALIDARG;
}

HRESULT XMLAttributes::InitFromNode(IUnknown* element) noexcept try {
    m_items.clear();
    if (!element) return S_OK;
    const auto reader = ImplementationOf<XMLReader>(element);
    if (!reader || !reader->HasElement()) return E_INVALIDARG;
    // The declarations too, under the xmlns namespace: hosts find them in this list.
    for (const XmlAttribute attribute : reader->Attributes())
        Add(attribute.name.LocalName(), attribute.name.uri, attribute.value);
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
