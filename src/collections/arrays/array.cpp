/*
 * Keeps a list of COM objects and moves it to and from an XML form. The form carries a type name,
 * a namespace and the elements in order. Writing uses the names as last put or read; reading takes
 * them from the data first, because the element type name derived from them is needed to fetch the
 * elements.
 */
#include "collections/arrays/array.h"

#include "hubkit/failures.h"

namespace vemo {
namespace {

constexpr StringView kTypePrefix = u"ArrayOf";

}  // namespace

HRESULT Array::get_Element(LONG index, IUnknown** element) noexcept {
    RETURN_IF_NULL(element);
    return m_elements.Has(index) ? m_elements[index].CopyTo(element) : E_INVALIDARG;
}

HRESULT Array::RemoveAll() noexcept {
    m_elements.RemoveAll();
    return S_OK;
}

HRESULT Array::Serialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    // A list may refuse a type that was never named; the elements are added all the same.
    RETURN_IF_FAILED(OnlyOutOfMemory(data->put_TypeName(m_typeName)));
    RETURN_IF_FAILED(OnlyOutOfMemory(data->put_TypeNamespaceURI(m_namespaceURI)));
    for (LONG i = 0; i < m_elements.Count(); ++i) {
        // The first element that fails ends the writing, and those before it have already been
        // added.
        RETURN_IF_FAILED(data->AddObject(m_elementTypeName, m_elements[i].get()));
    }
    return S_OK;
}

HRESULT Array::Deserialize(IXMLSerializeData* data) noexcept try {
    RETURN_IF_NULL(data);
    // The old elements go before anything is read, so a failure further on leaves the list empty
    // or partly filled.
    m_elements.RemoveAll();
    RETURN_IF_FAILED(data->get_TypeName(m_typeName.put()));
    RETURN_IF_FAILED(data->get_TypeNamespaceURI(m_namespaceURI.put()));
    // Any prefix of that length will do: hosts name their arrays' types in their own words, as "ListOf_Point".
    const StringView typeName = m_typeName.view();
    // Both "ArrayOfPoint" and "ListOf_Point" lose seven characters and give "Point". A name of
    // seven characters or fewer leaves the element type name as it was.
    if (typeName.size() > kTypePrefix.size()) m_elementTypeName = BString(typeName.substr(kTypePrefix.size()));

    LONG count = 0;
    RETURN_IF_FAILED(data->get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> element;
        RETURN_IF_FAILED(data->GetObject(i, m_namespaceURI, m_elementTypeName, element.put()));
        RETURN_IF_FAILED(m_elements.Add(std::move(element)));
    }
    return S_OK;
}
CATCH_RETURN

HRESULT Array::put_ElementTypeName(BSTR name) noexcept try {
    // Both strings are made before either field changes, so an exception while making them leaves
    // the old names in step with each other.
    BString typeName(String(kTypePrefix).append(View(name)));
    m_elementTypeName = BString::Copy(name);
    m_typeName = std::move(typeName);
    return S_OK;
}
CATCH_RETURN

HRESULT Array::put_TypeNamespaceURI(BSTR namespaceURI) noexcept try {
    m_namespaceURI = BString::Copy(namespaceURI);
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
