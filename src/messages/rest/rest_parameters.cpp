#include "messages/rest/rest_parameters.h"

#include "messages/http/url_encoding.h"
#include "messages/rest/parameter_text.h"
#include "vemo/json.h"

namespace vemo {

RESTParameters::RESTParameters() : m_store(CreateInstanceAs<IPropertySet>(CLSID_PropertySet)) {
    if (!m_store) throw std::bad_alloc();
}

HRESULT RESTParameters::Set(BSTR name, const VARIANT& value) noexcept {
    if (View(name).empty()) return E_INVALIDARG;
    m_dirty = true;
    return m_store->SetProperty(name, value);
}

HRESULT RESTParameters::SetConverted(BSTR name, const VARIANT& value, VARTYPE type) noexcept {
    Variant converted;
    return SUCCEEDED(converted.ConvertFrom(value, type)) ? Set(name, converted) : E_INVALIDARG;
}

HRESULT RESTParameters::AddString(BSTR name, BSTR value) noexcept try {
    return value ? Set(name, Variant(value)) : E_INVALIDARG;
}
CATCH_RETURN

HRESULT RESTParameters::AddJSONObject(BSTR name, IJSONObject* value) noexcept {
    return value ? Set(name, Variant(value)) : E_INVALIDARG;
}

HRESULT RESTParameters::AddJSONArray(BSTR name, IJSONArray* value) noexcept {
    return value ? Set(name, Variant(value)) : E_INVALIDARG;
}

HRESULT RESTParameters::AddVariant(BSTR name, VARIANT value) noexcept {
    switch (value.vt) {
        case VT_EMPTY:
        case VT_NULL: return AddNull(name);
        case VT_I4:
        case VT_I8:
        case VT_R8:
        case VT_DATE:
        case VT_BOOL: return Set(name, value);
        case VT_I1:
        case VT_I2:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4: return SetConverted(name, value, VT_I8);
        case VT_R4: return AddDouble(name, value.fltVal);
        case VT_BSTR: return AddString(name, value.bstrVal);
        case VT_UNKNOWN:
            if (const auto object = Query<IJSONObject>(value.punkVal)) return AddJSONObject(name, object.get());
            return AddJSONArray(name, Query<IJSONArray>(value.punkVal).get());
        default: return E_INVALIDARG;
    }
}

/// The store moves its last pair into the hole, and servers are sent the parameters in that order.
HRESULT RESTParameters::RemoveParameter(BSTR name) noexcept {
    if (View(name).empty()) return E_INVALIDARG;
    m_dirty = true;
    return m_store->RemoveProperty(name);
}

HRESULT RESTParameters::putref_Properties(IPropertySet* store) noexcept {
    if (!store) return E_INVALIDARG;
    m_store = store;
    m_dirty = true;
    return S_OK;
}

std::pair<const String&, HRESULT> RESTParameters::BuildQueryString() noexcept {
    // Hosts that change the store directly make a change of ours afterwards; until then the text of before is sent.
    const HRESULT result = m_dirty ? Rebuild() : S_OK;
    m_dirty = FAILED(result);
    if (m_dirty) m_queryText.clear();
    return {m_queryText, result};
}

HRESULT RESTParameters::Rebuild() noexcept try {
    m_queryText.clear();
    // Of a number's characters, encoding touches only the "+" of an exponent, which a server would read as a blank.
    return ForEachParameterText(*m_store, [&](BSTR name, BSTR text) {
        if (!m_queryText.empty()) m_queryText += u'&';
        m_queryText.append(UrlEncodeValue(View(name))).append(u"=").append(UrlEncodeValue(View(text)));
        return S_OK;
    });
}
CATCH_RETURN

}  // namespace vemo
