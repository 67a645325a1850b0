#include "messages/rest/parameter_text.h"

#include "hubkit/js_time.h"
#include "hubkit/safe_array.h"
#include "vemo/json.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/xml.h"

namespace vemo {
namespace {

HRESULT JsonText(IUnknown* value, BSTR* text) noexcept {
    if (const auto object = Query<IJSONObject>(value)) return object->ToJSONString(nullptr, text);
    if (const auto array = Query<IJSONArray>(value)) return array->ToJSONString(nullptr, text);
    return E_INVALIDARG;
}

HRESULT ValueText(IXMLTypeMapper2& mapper, const VARIANT& value, BSTR* text) noexcept {
    switch (value.vt) {
        case VT_EMPTY:
        case VT_NULL: return CopyOut(u"", text);
        case VT_I4: return mapper.IntegerToString(value.lVal, text);
        case VT_I8: return mapper.Int64ToString(value.llVal, text);
        case VT_R8: return mapper.DoubleToString(value.dblVal, text);  // 17 digits: servers read back the same double.
        case VT_DATE: return mapper.DoubleToString(ConvertToJStime(value.date), text);
        case VT_BSTR: return CopyOut(View(value.bstrVal), text);
        // Only VARIANT_TRUE is "true", so 1 goes out as "false": servers have always been sent that.
        case VT_BOOL: return CopyOut(value.boolVal == VARIANT_TRUE ? u"true" : u"false", text);
        case VT_UNKNOWN: return JsonText(value.punkVal, text);
        default: return E_INVALIDARG;
    }
}

}  // namespace

HRESULT ForEachParameterText(IPropertySet& parameters, const std::function<HRESULT(BSTR name, BSTR text)>& visit) {
    Variant nameArray;
    Variant valueArray;
    RETURN_IF_FAILED(parameters.GetAllProperties(&nameArray, &valueArray));
    const SafeArray lockedNames(nameArray);
    const SafeArray lockedValues(valueArray);
    const auto names = lockedNames.Elements<BSTR>();
    const auto values = lockedValues.Elements<VARIANT>();
    if (names.size() != values.size()) return E_UNEXPECTED;

    ComPtr<IXMLTypeMapper2> mapper;
    RETURN_IF_FAILED(CreateInstanceAs(mapper, CLSID_XMLTypeMapper));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i]) continue;
        BString text;
        RETURN_IF_FAILED(ValueText(*mapper, values[i], text.put()));
        RETURN_IF_FAILED(visit(names[i], text));
    }
    return S_OK;
}

}  // namespace vemo
