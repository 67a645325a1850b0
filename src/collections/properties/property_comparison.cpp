#include "collections/properties/property_comparison.h"

#include "hubkit/safe_array.h"
#include "platform/automation/value_types.h"

namespace vemo {
namespace {

constexpr VARTYPE kComparedArrayElements[] = {VT_I2, VT_BOOL, VT_I4,   VT_R4,  VT_ERROR,
                                              VT_R8, VT_CY,   VT_DATE, VT_UI1, VT_BSTR};

constexpr HRESULT Answer(bool equal) noexcept { return equal ? S_OK : S_FALSE; }

std::string_view BytesOf(BSTR text) noexcept { return {reinterpret_cast<const char*>(text), SysStringByteLen(text)}; }

std::span<const SAFEARRAYBOUND> BoundsOf(const SafeArray& array) noexcept {
    return {array ? array.get()->rgsabound : nullptr, array.Dimensions()};
}

HRESULT CompareArrays(VARTYPE type, const SafeArray& a, const SafeArray& b) noexcept {
    constexpr auto kLength = &SAFEARRAYBOUND::cElements;
    if (!std::ranges::equal(BoundsOf(a), BoundsOf(b), {}, kLength, kLength)) return S_FALSE;
    if (std::ranges::count(kComparedArrayElements, type) == 0) return E_INVALIDARG;
    if (!a || !b || a.get()->cbElements != ElementSize(type) || b.get()->cbElements != ElementSize(type)) return E_FAIL;

    // Texts in arrays count case also when the caller ignores it: hosts compare lists of names exactly.
    if (type == VT_BSTR) {
        return Answer(std::ranges::equal(a.Elements<BSTR>(), b.Elements<BSTR>(), {}, ViewToNul, ViewToNul));
    }
    const std::size_t size = ElementCount(*a.get()) * ElementSize(type);
    return Answer(size == 0 || std::memcmp(a.get()->pvData, b.get()->pvData, size) == 0);
}

HRESULT CompareValues(const VARIANT& a, const VARIANT& b, StringCase stringCase) noexcept {
    if (a.vt != b.vt) return S_FALSE;
    if (a.vt & VT_ARRAY) return CompareArrays(a.vt & ~VT_ARRAY, SafeArray(a), SafeArray(b));
    switch (a.vt) {
        case VT_EMPTY:
        case VT_NULL: return S_OK;
        case VT_UI1: return Answer(a.bVal == b.bVal);
        case VT_I2:
        case VT_BOOL: return Answer(a.iVal == b.iVal);
        case VT_I4:
        case VT_ERROR: return Answer(a.lVal == b.lVal);
        case VT_R4: return Answer(a.fltVal == b.fltVal);
        case VT_R8:
        case VT_DATE: return Answer(a.dblVal == b.dblVal);
        case VT_CY: return Answer(a.cyVal.int64 == b.cyVal.int64);
        case VT_DISPATCH:
        case VT_UNKNOWN: return Answer(a.punkVal == b.punkVal);  // Hosts hold settings by reference, not by contents.
        case VT_BSTR:
            return Answer(stringCase == StringCase::kCounts ? BytesOf(a.bstrVal) == BytesOf(b.bstrVal)
                                                            : EqualsNoCase(ViewToNul(a.bstrVal), ViewToNul(b.bstrVal)));
        // Wide integers and by-reference values were never compared; hosts take E_INVALIDARG as "cannot tell".
        default: return E_INVALIDARG;
    }
}

}  // namespace

HRESULT CompareProperties(const PropertyList& ours, IPropertySet& theirs, StringCase stringCase) noexcept {
    LONG count = 0;
    RETURN_IF_FAILED(theirs.get_Count(&count));
    HRESULT result = Answer(std::cmp_equal(count, ours.Count()));
    for (std::size_t i = 0; i < ours.Count() && result == S_OK; ++i) {
        Variant value;
        // A name that they lack is E_FAIL, as from `GetProperty`: callers tell a missing setting from a changed one.
        RETURN_IF_FAILED(theirs.GetProperty(ours[i].name, &value));
        result = CompareValues(ours[i].value, value, stringCase);
    }
    return result;
}

}  // namespace vemo
