// What the services of the platform layer, and the code above it, have in common.
#pragma once

#include <concepts>
#include <type_traits>

#include "vemo/platform/result.h"

/// Exports a C++ function or class of libvemoPlatform.so to our own modules. Hosts use include/vemo/platform only.
#define VEMO_PLATFORM_SERVICE __attribute__((visibility("default")))

#define RETURN_IF_FAILED(call)                                                                  \
    do {                                                                                        \
        if (const ::vemo::HRESULT failure_ = (call); ::vemo::FAILED(failure_)) return failure_; \
    } while (false)

#define RETURN_IF_NULL(pointer)                   \
    do {                                          \
        if (!(pointer)) return ::vemo::E_POINTER; \
    } while (false)

/// Ends a method that can throw, as in `HRESULT F() noexcept try { ... } CATCH_RETURN`, or a `try` block in one: it
/// answers what `CurrentExceptionResult` makes of the exception.
#define CATCH_RETURN                             \
    catch (...) {                                \
        return ::vemo::CurrentExceptionResult(); \
    }

namespace vemo {

/// For the `catch (...)` that ends an interface method: E_OUTOFMEMORY for a failed allocation or a size limit, else
/// E_FAIL.
VEMO_PLATFORM_SERVICE HRESULT CurrentExceptionResult() noexcept;

/// The body of a getter. Texts have an overload in bstring.h; `ComPtr`, `BString` and `Variant` have `CopyTo`.
template <class T>
requires(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>) HRESULT
    CopyOut(const std::type_identity_t<T>& value, T* out)
noexcept {
    RETURN_IF_NULL(out);
    *out = value;
    return S_OK;
}

template <std::same_as<bool> Flag>
HRESULT CopyOut(Flag value, VARIANT_BOOL* out) noexcept {
    return CopyOut<VARIANT_BOOL>(ToVariantBool(value), out);
}

/// The body of a setter that takes any value. When copying the value fails, the field stays as it was.
template <class Field, class Value>
HRESULT Store(Field& field, const Value& value) noexcept try {
    field = value;
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
