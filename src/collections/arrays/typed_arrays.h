// The nine typed arrays.
#pragma once

#include "collections/arrays/xml_array.h"
#include "vemo/services.h"

namespace vemo {

class DoubleArray final : public XMLValueArray<DoubleArray, DoubleElement, IDoubleArray> {
public:
    static constexpr ClassInfo kClass{CLSID_DoubleArray, u"DoubleArray"};
    static constexpr ArrayForm kForm{u"ArrayOfDouble"_bstr, u"Double"_bstr, 1};
};

class LongArray final : public XMLValueArray<LongArray, LongElement, ILongArray> {
public:
    static constexpr ClassInfo kClass{CLSID_LongArray, u"LongArray"};
    static constexpr ArrayForm kForm{u"ArrayOfInt"_bstr, u"Int"_bstr, 1};
};

class LongLongArray final : public XMLValueArray<LongLongArray, LongLongElement, ILongLongArray, ILongLongArrayImpl,
                                                 IXMLPreviousVersionSupport> {
public:
    static constexpr ClassInfo kClass{CLSID_LongLongArray, u"LongLongArray"};
    static constexpr ArrayForm kForm{u"ArrayOfLong"_bstr, u"Long"_bstr, 101};

    HRESULT Find(LONGLONG value, LONG* count, LONG* firstIndex) noexcept override;
    HRESULT GetPreviousVersionObject(BSTR documentNamespaceURI, IUnknown** replacement) noexcept override;
};

class StrArray final : public XMLValueArray<StrArray, StringElement, IStringArray, IStringArrayImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_StrArray, u"StrArray"};
    static constexpr ArrayForm kForm{u"ArrayOfString"_bstr, u"String"_bstr, 1};

    HRESULT Find(BSTR text, VARIANT_BOOL caseSensitive, LONG* index) noexcept override;
    HRESULT Replace(BSTR oldText, BSTR newText, VARIANT_BOOL caseSensitive, LONG* count) noexcept override;
    HRESULT RemoveValue(BSTR text, VARIANT_BOOL caseSensitive, LONG* count) noexcept override;
    HRESULT Join(BSTR separator, BSTR* joined) noexcept override;
};

class VarStrArray final : public XMLValueArray<VarStrArray, VarStringElement, IVarStringArray> {
public:
    static constexpr ClassInfo kClass{CLSID_VarStrArray, u"VarStrArray"};
    static constexpr ArrayForm kForm{u"ArrayOfVarString"_bstr, u"VarString"_bstr, 4};
};

class VarArray final : public XMLValueArray<VarArray, VariantElement, IVariantArray> {
public:
    static constexpr ClassInfo kClass{CLSID_VarArray, u"VarArray"};
    static constexpr ArrayForm kForm{u"ArrayOfAnyType"_bstr, u"AnyType"_bstr, 1};
};

class PropertySetPropertyArray final
    : public XMLObjectArray<PropertySetPropertyArray, IPropertySetProperty, IPropertySetPropertyArray> {
public:
    static constexpr ClassInfo kClass{CLSID_PropertySetPropertyArray, u"PropertySetPropertyArray"};
    static constexpr ArrayForm kForm{u"ArrayOfPropertySetProperty"_bstr, u"PropertySetProperty"_bstr, 1};
};

class PropertySetArray final : public XMLObjectArray<PropertySetArray, IPropertySet, IPropertySetArray> {
public:
    static constexpr ClassInfo kClass{CLSID_PropertySetArray, u"PropertySetArray"};
    static constexpr ArrayForm kForm{u"ArrayOfPropertySet"_bstr, u"PropertySet"_bstr, 2};
};

class JobMessages final : public XMLObjectArray<JobMessages, IJobMessage, IJobMessages> {
public:
    static constexpr ClassInfo kClass{CLSID_JobMessages, u"JobMessages"};
    static constexpr ArrayForm kForm{u"ArrayOfJobMessage"_bstr, u"JobMessage"_bstr, 2};
};

}  // namespace vemo
