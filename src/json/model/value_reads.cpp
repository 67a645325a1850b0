#include "json/model/value_reads.h"

#include <cmath>
#include <limits>

#include "hubkit/js_time.h"
#include "platform/automation/ole_date.h"
#include "platform/nls/picture.h"

namespace vemo::json {
namespace {

constexpr HRESULT kNotFound = DISP_E_TYPEMISMATCH;

/// Turns the outcome of `convert` into `found`.
template <class Convert>
HRESULT Get(const JSONValue* cell, const void* value, VARIANT_BOOL* found, Convert convert) noexcept try {
    RETURN_IF_NULL(value);
    RETURN_IF_FAILED(CopyOut(false, found));
    if (cell) RETURN_IF_FAILED(cell->Unpack());
    // No cell, for a missing name or a bad index, is S_OK and not found: hosts walk arrays until found turns false.
    const HRESULT result = cell ? convert(cell->Borrow()) : kNotFound;
    return result == E_OUTOFMEMORY ? result : CopyOut(SUCCEEDED(result), found);
}
CATCH_RETURN

template <class T>
HRESULT Coerce(const VARIANT& source, VARTYPE type, LCID locale, T& value) noexcept {
    Variant converted;
    if (source.vt != type) RETURN_IF_FAILED(converted.ConvertFrom(source, type, locale));
    std::memcpy(&value, source.vt == type ? &source.llVal : &converted.llVal, sizeof value);
    return S_OK;
}

template <class T>
HRESULT GetWhole(const JSONValue* cell, VARTYPE type, T* value, VARIANT_BOOL* found) noexcept {
    return Get(cell, value, found, [&](const VARIANT& source) {
        // Hosts that read switches rely on a null one being found and off.
        if (cell->IsNull()) return type == VT_BOOL ? Store(*value, VARIANT_FALSE) : kNotFound;
        if (source.vt == VT_R8 && std::isnan(source.dblVal)) return kNotFound;
        return Coerce(source, type, LOCALE_USER_DEFAULT, *value);
    });
}

template <class T>
HRESULT GetReal(const JSONValue* cell, VARTYPE type, T* value, VARIANT_BOOL* found) noexcept {
    return Get(cell, value, found, [&](const VARIANT& source) {
        if (cell->IsNull()) return S_OK;  // Callers preset the value that they want for a null.
        if (source.vt == VT_BSTR && EqualsNoCase(ViewToNul(source.bstrVal), u"NaN"))
            return Store(*value, std::numeric_limits<T>::quiet_NaN());
        return Coerce(source, type, LOCALE_ENGLISH_US, *value);
    });
}

/// A date is itself; any other value counts milliseconds.
HRESULT ToDate(const VARIANT& source, DATE& date) noexcept {
    if (source.vt == VT_DATE) return Store(date, source.date);
    double milliseconds = 0;
    RETURN_IF_FAILED(Coerce(source, VT_R8, LOCALE_ENGLISH_US, milliseconds));
    return std::isnan(milliseconds) ? kNotFound : Store(date, ConvertFromJStime(milliseconds));
}

/// The plain coercion, except that a date's text always shows its day.
HRESULT ChangeTypeWithDateText(Variant& target, const VARIANT& source, LCID localeId, VARTYPE type) {
    constexpr DATE kYear1601 = -109205;
    if (type != VT_BSTR || source.vt != VT_DATE) return target.ConvertFrom(source, type, localeId);
    // A mark in place of a failure: hosts that list every member as text rely on the list not stopping here.
    if (!IsValidDate(source.date)) return target.CopyFrom(Variant(u"<?>"));
    if (source.date < kYear1601) return target.ConvertFrom(source, type, localeId);

    SYSTEMTIME time;
    const Locale* const locale = Locale::Find(localeId);
    if (!locale || !VariantTimeToSystemTime(source.date, &time)) return E_FAIL;
    String text = FormatShortDate(*locale, time);
    if (time.wHour || time.wMinute || time.wSecond) text += u' ' + FormatTime(*locale, time);
    target = Variant(text);
    return S_OK;
}

HRESULT ToType(const VARIANT& source, LONG type, Variant& target) {
    if (!std::in_range<VARTYPE>(type)) return kNotFound;
    if (type != VT_DATE) return ChangeTypeWithDateText(target, source, LOCALE_ENGLISH_US, static_cast<VARTYPE>(type));
    target = Variant(VT_DATE, 0.0);
    if (source.vt != VT_BSTR) return ToDate(source, target.date);
    target.date = DateStringToVariantDate(ViewToNul(source.bstrVal));
    return std::isnan(target.date) ? kNotFound : S_OK;
}

}  // namespace

HRESULT GetAs(const JSONValue* cell, VARIANT_BOOL* value, VARIANT_BOOL* found) noexcept {
    return GetWhole(cell, VT_BOOL, value, found);
}

HRESULT GetAs(const JSONValue* cell, LONG* value, VARIANT_BOOL* found) noexcept {
    return GetWhole(cell, VT_I4, value, found);
}

HRESULT GetAs(const JSONValue* cell, LONGLONG* value, VARIANT_BOOL* found) noexcept {
    return GetWhole(cell, VT_I8, value, found);
}

HRESULT GetAs(const JSONValue* cell, ULONGLONG* value, VARIANT_BOOL* found) noexcept {
    return GetWhole(cell, VT_UI8, value, found);
}

HRESULT GetAs(const JSONValue* cell, double* value, VARIANT_BOOL* found) noexcept {
    return GetReal(cell, VT_R8, value, found);
}

HRESULT GetAs(const JSONValue* cell, float* value, VARIANT_BOOL* found) noexcept {
    return GetReal(cell, VT_R4, value, found);
}

HRESULT GetAs(const JSONValue* cell, BSTR* value, VARIANT_BOOL* found) noexcept {
    return Get(cell, value, found, [&](const VARIANT& source) {
        if (source.vt == VT_EMPTY) return Store(*value, nullptr);
        if (source.vt == VT_NULL) return CopyOut(u"null", value);
        if (source.vt == VT_BOOL) return CopyOut(source.boolVal ? u"true" : u"false", value);
        Variant text;
        // In the user's locale, unlike the reads of numbers: hosts show these texts to the user as they are.
        RETURN_IF_FAILED(ChangeTypeWithDateText(text, source, LOCALE_USER_DEFAULT, VT_BSTR));
        return Store(*value, text.detach().bstrVal);
    });
}

HRESULT GetAsDate(const JSONValue* cell, DATE* value, VARIANT_BOOL* found) noexcept {
    return Get(cell, value, found, [&](const VARIANT& source) {
        *value = 0;
        return cell->IsNull() ? kNotFound : ToDate(source, *value);
    });
}

HRESULT GetAsType(const JSONValue* cell, LONG type, VARIANT* value, VARIANT_BOOL* found) noexcept {
    if (value && found) VariantClear(value);
    return Get(cell, value, found, [&](const VARIANT& source) {
        Variant converted(VT_NULL, 0);
        if (!cell->IsNull()) RETURN_IF_FAILED(ToType(source, type, converted));
        return Store(*value, converted.detach());
    });
}

}  // namespace vemo::json
