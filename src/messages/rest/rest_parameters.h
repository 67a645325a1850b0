/*
 * Gathers the named values of a call in one property set: the simple adders wrap their value in a
 * Variant and pass it to the same private setter. A request takes the values back either as one
 * query text or, for a multipart body, through the property set itself.
 */
#pragma once

#include "module/component.h"
#include "vemo/collections.h"
#include "vemo/messages.h"

namespace vemo {

/// The named values of one REST call, and their query text.
class RESTParameters final
    : public Component<RESTParameters, IRESTParameters, IRESTParametersImpl, ICPPRESTParametersHelper> {
public:
    static constexpr ClassInfo kClass{CLSID_RESTParameters, u"RESTParameters"};

    RESTParameters();

    HRESULT AddNull(BSTR name) noexcept override { return Set(name, Variant()); }
    HRESULT AddString(BSTR name, BSTR value) noexcept override;
    HRESULT AddDouble(BSTR name, double value) noexcept override { return Set(name, Variant(value)); }
    HRESULT AddLong(BSTR name, LONG value) noexcept override { return Set(name, Variant(value)); }
    // The type is given because VARIANT_BOOL is a plain 16-bit integer to C++, as DATE below is a
    // plain double: the value alone would not say what it is.
    HRESULT AddBoolean(BSTR name, VARIANT_BOOL value) noexcept override { return Set(name, Variant(VT_BOOL, value)); }
    HRESULT AddDate(BSTR name, DATE value) noexcept override { return Set(name, Variant(VT_DATE, value)); }
    HRESULT AddJSONObject(BSTR name, IJSONObject* value) noexcept override;
    HRESULT AddJSONArray(BSTR name, IJSONArray* value) noexcept override;
    HRESULT AddVariant(BSTR name, VARIANT value) noexcept override;
    HRESULT RemoveParameter(BSTR name) noexcept override;
    HRESULT AddInt64(BSTR name, LONGLONG value) noexcept override { return Set(name, Variant(value)); }

    HRESULT get_Properties(IPropertySet** store) noexcept override { return m_store.CopyTo(store); }
    HRESULT putref_Properties(IPropertySet* store) noexcept override;

    // The text is returned by reference, so it must be used or copied while this object lives.
    std::pair<const String&, HRESULT> BuildQueryString() noexcept override;

private:
    HRESULT Set(BSTR name, const VARIANT& value) noexcept;
    HRESULT SetConverted(BSTR name, const VARIANT& value, VARTYPE type) noexcept;
    HRESULT Rebuild() noexcept;

    ComPtr<IPropertySet> m_store;
    bool m_dirty = true;
    String m_queryText;
};

}  // namespace vemo
