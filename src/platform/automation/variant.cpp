/*
 * Clears and copies VARIANTs so that a copy owns its string, array or object reference. The type
 * code decides ownership: an array or string behind VT_BYREF is borrowed and not freed here.
 * VariantCopyInd first turns a reference into a direct value, then hands it to VariantCopy, which
 * duplicates and clears.
 */
#include "vemo/platform/variant.h"

#include "platform/automation/value_types.h"
#include "platform/service.h"

namespace vemo {
namespace {

constexpr bool IsValidType(VARTYPE type) noexcept {
    const VARTYPE element = type & ~(VT_ARRAY | VT_BYREF);
    if (element == VT_CLSID) return !(type & VT_ARRAY);  // Points to an identifier that it does not own.
    // With a flag the element only needs a size: VT_BYREF | VT_VARIANT passes though a bare
    // VT_VARIANT does not, and VT_BYREF | VT_EMPTY fails because VT_EMPTY has size 0.
    if (element != type) return ElementSize(element) != 0;
    return type == VT_EMPTY || type == VT_NULL || (type != VT_VARIANT && ElementSize(type) != 0);
}

constexpr bool OwnsArray(VARTYPE type) noexcept { return (type & (VT_ARRAY | VT_BYREF)) == VT_ARRAY; }

/// Gives a bitwise copy its own string, array or reference.
HRESULT Duplicate(VARIANT& value) noexcept {
    if (OwnsArray(value.vt)) return SafeArrayCopy(value.parray, &value.parray);
    if (value.vt == VT_BSTR && value.bstrVal) {
        // Copied by byte count, so embedded zeros and an odd last byte survive.
        value.bstrVal = SysAllocStringByteLen(reinterpret_cast<char*>(value.bstrVal), SysStringByteLen(value.bstrVal));
        return value.bstrVal ? S_OK : E_OUTOFMEMORY;
    }
    if (IUnknown* object = ObjectOf(value)) object->AddRef();
    return S_OK;
}

}  // namespace

void VariantInit(VARIANT* value) noexcept {
    if (value) *value = VARIANT{};
}

HRESULT VariantClear(VARIANT* value) noexcept {
    if (!value) return E_INVALIDARG;
    if (!IsValidType(value->vt)) return DISP_E_BADVARTYPE;
    // A failure here returns before the value is emptied, so it keeps its type and array.
    if (OwnsArray(value->vt)) RETURN_IF_FAILED(SafeArrayDestroy(value->parray));

    // Emptied first: releasing an object may run code that looks at the value.
    const VARIANT old = std::exchange(*value, VARIANT{});
    if (old.vt == VT_BSTR) SysFreeString(old.bstrVal);
    if (IUnknown* object = ObjectOf(old)) object->Release();
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) noexcept {
    if (!target || !source) return E_INVALIDARG;
    if (!IsValidType(source->vt)) return DISP_E_BADVARTYPE;
    VARIANT copy = *source;
    // Comes before the target is cleared: a failure leaves the target as it was, and target and
    // source may be the same VARIANT.
    RETURN_IF_FAILED(Duplicate(copy));
    if (const HRESULT result = target->vt == VT_EMPTY ? S_OK : VariantClear(target); FAILED(result)) {
        VariantClear(&copy);
        return result;
    }
    *target = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* target, const VARIANT* source) noexcept {
    constexpr VARTYPE kVariantReference = VT_BYREF | VT_VARIANT;
    // Follows one level only; a reference that leads to another VARIANT reference is refused
    // below.
    if (source && source->vt == kVariantReference) source = source->pvarVal;
    if (!source || source->vt == kVariantReference) return E_INVALIDARG;
    if (!(source->vt & VT_BYREF)) return VariantCopy(target, source);
    if (!IsValidType(source->vt)) return DISP_E_BADVARTYPE;
    if (!source->byref) return E_INVALIDARG;

    const VARTYPE type = source->vt & ~VT_BYREF;
    VARIANT direct{};
    std::memcpy(ValueAddress(direct, type), source->byref, type & VT_ARRAY ? sizeof(void*) : ElementSize(type));
    // Set after the bytes, because a DECIMAL covers the whole VARIANT and copying one overwrites
    // `vt`.
    direct.vt = type;
    // `direct` only borrows what the source refers to, so it must not be cleared; VariantCopy
    // gives the target its own.
    return VariantCopy(target, &direct);
}

}  // namespace vemo
