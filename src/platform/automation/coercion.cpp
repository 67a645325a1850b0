/*
 * Converts a VARIANT from one type to another under a locale's rules. VariantChangeTypeEx resolves
 * references and default properties into a local copy, and Convert then picks a path by the two
 * types: QueryInterface for objects, ToText or FromText for strings, and Number for the other
 * values. The result is built in a scratch VARIANT, and the target is cleared only after the
 * conversion has succeeded.
 */
#include "platform/automation/date_text.h"
#include "platform/automation/number.h"
#include "platform/automation/value_types.h"
#include "vemo/platform/variant.h"

namespace vemo {
namespace {

const Locale& LocaleOrUsers(LCID id) {
    const Locale* locale = Locale::Find(id);
    return locale ? *locale : Locale::User();
}

NumberSymbols SymbolsOf(LCID locale) {
    // Stored forms use these two, and should not have to load any locale.
    if (locale == LOCALE_ENGLISH_US || locale == LOCALE_INVARIANT) return {};
    const NumberLayout& layout = LocaleOrUsers(locale).Numbers();
    return {layout.decimal.front(), layout.group.front()};
}

// Number::From would read an empty value as 0, True as -1 and a date as its count of days, so
// these cases must come before it. A type it does not take, such as VT_NULL, ends as a mismatch.
HRESULT ToText(const VARIANT& source, LCID locale, USHORT flags, VARIANT& target) {
    if (source.vt == VT_EMPTY) return CopyOut(u"", &target.bstrVal);
    if (source.vt == VT_BOOL && (flags & VARIANT_ALPHABOOL))
        return CopyOut(source.boolVal ? u"True" : u"False", &target.bstrVal);
    if (source.vt == VT_DATE) {
        const auto text = DateToText(source.date, LocaleOrUsers(locale));
        return text ? CopyOut(*text, &target.bstrVal) : DISP_E_OVERFLOW;
    }
    const auto number = Number::From(source);
    return number ? CopyOut(number->Text(SymbolsOf(locale)), &target.bstrVal) : DISP_E_TYPEMISMATCH;
}

HRESULT FromText(StringView text, LCID locale, VARTYPE type, VARIANT& target) {
    // Any other text must parse as a number even for a boolean: "2" becomes true, while "yes" is a
    // mismatch.
    if (type == VT_BOOL && (EqualsNoCase(text, u"true") || EqualsNoCase(text, u"false"))) {
        target.boolVal = ToVariantBool(EqualsNoCase(text, u"true"));
        return S_OK;
    }
    if (type == VT_DATE) {
        const auto date = DateFromText(text, LocaleOrUsers(locale));
        return date ? CopyOut(*date, &target.date) : DISP_E_TYPEMISMATCH;
    }
    const auto number = Number::Parse(text, SymbolsOf(locale));
    return number ? number->Store(type, target) : DISP_E_TYPEMISMATCH;
}

HRESULT ToObject(const VARIANT& source, VARTYPE type, VARIANT& target) noexcept {
    if (!IsObjectType(source.vt)) return DISP_E_TYPEMISMATCH;
    // A null object succeeds and leaves the null pointer that the zeroed target already holds.
    if (!source.punkVal) return S_OK;
    return source.punkVal->QueryInterface(type == VT_DISPATCH ? IDispatch::kIID : IUnknown::kIID, &target.byref);
}

/// Fills the value of `target`, but not its type.
HRESULT Convert(const VARIANT& source, LCID locale, USHORT flags, VARTYPE type, VARIANT& target) {
    if (type == VT_EMPTY || type == VT_NULL) return source.vt == VT_NULL ? DISP_E_TYPEMISMATCH : S_OK;
    if (IsObjectType(type)) return ToObject(source, type, target);
    if (type == VT_BSTR) return ToText(source, locale, flags, target);
    if (source.vt == VT_BSTR) return FromText(ViewToNul(source.bstrVal), locale, type, target);
    // Number would see -1 here and report an overflow for each of these unsigned types. The
    // sign-extended 64-bit store gives 255 for VT_UI1 and 65535 for VT_UI2.
    if (source.vt == VT_BOOL && source.boolVal < 0 &&
        (type == VT_UI1 || type == VT_UI2 || type == VT_UI4 || type == VT_UINT || type == VT_UI8)) {
        target.llVal = source.boolVal;  // True has every bit set, whatever the width.
        return S_OK;
    }
    const auto number = Number::From(source);
    return number ? number->Store(type, target) : DISP_E_TYPEMISMATCH;
}

/// A scriptable object stands for its default property.
HRESULT ReplaceByDefaultProperty(Variant& object, LCID locale) noexcept {
    DISPPARAMS none{};
    Variant value;
    if (!object.pdispVal || FAILED(object.pdispVal->Invoke(DISPID_VALUE, GUID_NULL, locale, DISPATCH_PROPERTYGET, &none,
                                                           &value, nullptr, nullptr))) {
        return DISP_E_TYPEMISMATCH;
    }
    object = std::move(value);
    return S_OK;
}

}  // namespace

HRESULT VariantChangeTypeEx(VARIANT* target, const VARIANT* source, LCID locale, USHORT flags, VARTYPE type) noexcept
    try {
    if (!target || !source) return E_INVALIDARG;
    Variant direct;
    if ((source->vt & VT_BYREF) || source->vt == VT_DISPATCH) {
        RETURN_IF_FAILED(VariantCopyInd(&direct, source));
        // Only one level is resolved: a default property that is itself an object is not asked for
        // its own.
        if (direct.vt == VT_DISPATCH && !IsObjectType(type)) RETURN_IF_FAILED(ReplaceByDefaultProperty(direct, locale));
        source = &direct;
    }
    if (source->vt == type) return VariantCopy(target, source);

    Variant converted;
    VARIANT value{};
    // A failure up to this point leaves the target as it was. The source is also fully read before
    // VariantClear, so both pointers may name the same VARIANT.
    RETURN_IF_FAILED(Convert(*source, locale, flags, type, value));
    value.vt = type;
    converted.attach(value);
    RETURN_IF_FAILED(VariantClear(target));
    *target = converted.detach();
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
