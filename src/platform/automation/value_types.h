// What the type codes of VARIANT and SAFEARRAY mean for the bytes.
#pragma once

#include "vemo/platform/automation.h"

namespace vemo {

/// The size of an array element of a type; 0 for a type that an array cannot hold.
constexpr std::size_t ElementSize(VARTYPE type) noexcept {
    switch (type) {
        case VT_I1:
        case VT_UI1: return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL: return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_ERROR: return 4;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_CY:
        case VT_DATE: return 8;
        case VT_BSTR:
        case VT_UNKNOWN:
        case VT_DISPATCH: return sizeof(void*);
        case VT_DECIMAL: return sizeof(DECIMAL);
        case VT_VARIANT: return sizeof(VARIANT);
        default: return 0;
    }
}

constexpr bool IsObjectType(VARTYPE type) noexcept { return type == VT_UNKNOWN || type == VT_DISPATCH; }

/// Whether a value of the type is its bytes and owns nothing.
constexpr bool IsPlainType(VARTYPE type) noexcept {
    return ElementSize(type) != 0 && type != VT_BSTR && type != VT_VARIANT && !IsObjectType(type);
}

/// Where a `VARIANT` of the type keeps its value.
inline void* ValueAddress(VARIANT& value, VARTYPE type) noexcept {
    return type == VT_DECIMAL ? static_cast<void*>(&value.decVal) : &value.llVal;
}

/// The elements of all dimensions.
inline std::size_t ElementCount(const SAFEARRAY& array) noexcept {
    const SAFEARRAYBOUND* bounds = array.rgsabound;
    std::size_t count = 1;
    for (USHORT i = 0; i < array.cDims; ++i) count *= bounds[i].cElements;
    return count;
}

}  // namespace vemo
