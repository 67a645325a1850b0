/*
 * Offers a list of COM objects by index, with the names its XML form needs. The list calls go
 * straight to the element storage, which checks the indexes and answers E_INVALIDARG for a bad
 * one. The names matter only to Serialize and Deserialize.
 */
#pragma once

#include "collections/arrays/element_list.h"
#include "module/component.h"
#include "vemo/collections.h"
#include "vemo/xml.h"

namespace vemo {

/// A list of any objects. It has an XML form, under a type that its user names, but no stream form.
class Array final : public Component<Array, IArray, IArray2, IXMLSerialize, IXMLArray> {
public:
    static constexpr ClassInfo kClass{CLSID_Array, u"Array"};

    HRESULT get_Count(LONG* count) noexcept override { return CopyOut(m_elements.Count(), count); }
    HRESULT get_Element(LONG index, IUnknown** element) noexcept override;
    HRESULT Add(IUnknown* element) noexcept override { return m_elements.Add(element); }
    HRESULT Insert(LONG index, IUnknown* element) noexcept override { return m_elements.Insert(index, element); }
    HRESULT Remove(LONG index) noexcept override { return m_elements.Remove(index); }
    HRESULT RemoveAll() noexcept override;
    // Replaces an element that exists; unlike Insert, it does not accept the index one past the
    // last.
    HRESULT put_Element(LONG index, IUnknown* element) noexcept override { return m_elements.Replace(index, element); }

    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;

    HRESULT get_ElementTypeName(BSTR* name) noexcept override { return m_elementTypeName.CopyTo(name); }
    HRESULT get_TypeNamespaceURI(BSTR* namespaceURI) noexcept override { return m_namespaceURI.CopyTo(namespaceURI); }
    HRESULT put_ElementTypeName(BSTR name) noexcept override;
    HRESULT put_TypeNamespaceURI(BSTR namespaceURI) noexcept override;

private:
    // Holds a reference to each object, so an element lives at least as long as it is in the list.
    ElementList<ComPtr<IUnknown>> m_elements;
    BString m_elementTypeName;
    BString m_namespaceURI;
    // Follows the element type name when that is put, so "Point" makes it "ArrayOfPoint";
    // Deserialize instead keeps the name just as the data gave it.
    BString m_typeName;
};

}  // namespace vemo
