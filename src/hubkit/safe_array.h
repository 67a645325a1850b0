// Array values: reading one for the length of a call, and making one.
#pragma once

#include <span>

#include "vemo/platform/variant.h"

namespace vemo {

/// Keeps the array of a `VARIANT`, or the one it refers to, locked. Tests false when there is no array.
class SafeArray {
public:
    explicit SafeArray(const VARIANT& value) noexcept;
    explicit SafeArray(SAFEARRAY* array) noexcept;
    SafeArray(const SafeArray&) = delete;
    ~SafeArray();

    explicit operator bool() const noexcept { return m_array != nullptr; }
    const SAFEARRAY* get() const noexcept { return m_array; }
    USHORT Dimensions() const noexcept { return m_array ? m_array->cDims : 0; }

    /// The element count of the first stored bound.
    ULONG Count() const noexcept { return m_array ? m_array->rgsabound[0].cElements : 0; }

    /// The elements of all dimensions; none unless they have the size of `T`.
    template <class T>
    std::span<T> Elements() const noexcept {
        return {static_cast<T*>(m_array ? m_array->pvData : nullptr), CountOfSize(sizeof(T))};
    }

    /// Makes a one-dimensional array, counted from 0, of copies of `count` elements of a type. With null `elements`
    /// they are zero, for the caller to fill. `out` is taken to be uninitialised, and is VT_EMPTY on failure.
    static HRESULT ToVariant(VARTYPE type, const void* elements, std::size_t count, VARIANT* out) noexcept;

private:
    std::size_t CountOfSize(std::size_t elementSize) const noexcept;

    SAFEARRAY* m_array;
};

}  // namespace vemo
