// `Array` objects as the XML forms of zones use them.
#pragma once

#include "time/stored_forms.h"

namespace vemo {

/// An empty array whose XML type is "ArrayOf" and the element type.
inline HRESULT CreateXmlArray(BSTR elementType, ComPtr<IArray>& array) noexcept {
    RETURN_IF_FAILED(CreateOrFail(array, CLSID_Array));
    const auto named = Query<IXMLArray>(array);
    RETURN_IF_FAILED(named ? named->put_ElementTypeName(elementType) : E_NOINTERFACE);
    return named->put_TypeNamespaceURI(c_bstr_xml_ns_vemo);
}

/// Calls `use` with each element that is a `T`. E_FAIL when the object is no array.
template <class T, class Use>
HRESULT ForEachElement(IUnknown* object, Use use) {
    const auto array = Query<IArray>(object);
    LONG count = 0;
    RETURN_IF_FAILED(array ? array->get_Count(&count) : E_FAIL);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> element;
        RETURN_IF_FAILED(array->get_Element(i, element.put()));
        if (const auto own = ImplementationOf<T>(element.get())) use(*own);
    }
    return S_OK;
}

}  // namespace vemo
