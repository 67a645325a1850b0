// The owner of one VARIANT.
#pragma once

#include "vemo/platform/automation.h"

namespace vemo {

/// Passes as an in-`VARIANT` as it stands. It only moves, because a copy can fail: see `CopyFrom` and `CopyTo`.
class Variant : public VARIANT {
public:
    Variant() noexcept : VARIANT{} {}
    explicit Variant(bool value) noexcept : Variant(VT_BOOL, ToVariantBool(value)) {}
    explicit Variant(SHORT value) noexcept : Variant(VT_I2, value) {}
    explicit Variant(LONG value) noexcept : Variant(VT_I4, value) {}
    explicit Variant(LONGLONG value) noexcept : Variant(VT_I8, value) {}
    explicit Variant(float value) noexcept : Variant(VT_R4, value) {}
    explicit Variant(double value) noexcept : Variant(VT_R8, value) {}

    /// The text constructors throw `std::bad_alloc`.
    explicit Variant(std::u16string_view text) : Variant(BString(text)) {}
    explicit Variant(const char16_t* text) : Variant(BString(text)) {}
    explicit Variant(BSTR text) : Variant(BString::Copy(text)) {}
    explicit Variant(BString text) noexcept : Variant(VT_BSTR, text.detach()) {}

    /// Takes a reference of its own.
    explicit Variant(IUnknown* object) noexcept : Variant(VT_UNKNOWN, object) {
        if (object) object->AddRef();
    }

    /// Any type from its bits, as in `Variant(VT_DATE, 1.5)`. A string, object or array is taken over.
    template <class T>
    Variant(VARTYPE type, T bits) noexcept : VARIANT{} {
        static_assert(sizeof(T) <= sizeof llVal);  // NOLINT(bugprone-sizeof-expression): a pointer's bits are meant
        vt = type;
        std::memcpy(&llVal, &bits, sizeof(T));  // NOLINT(bugprone-sizeof-expression)
    }

    Variant(Variant&& other) noexcept : VARIANT(other.detach()) {}
    Variant& operator=(Variant&& other) noexcept {
        attach(other.detach());
        return *this;
    }
    ~Variant() {
        if (vt > VT_DATE) VariantClear(this);
    }

    /// Takes over what the caller's value owns.
    void attach(const VARIANT& value) noexcept {
        Variant old;
        static_cast<VARIANT&>(old) = std::exchange<VARIANT>(*this, value);
    }

    /// Gives what the value owns to the caller.
    [[nodiscard]] VARIANT detach() noexcept { return std::exchange<VARIANT>(*this, VARIANT{}); }

    /// Empties the holder and lends it as an out-argument.
    VARIANT* put() noexcept {
        attach(VARIANT{});
        return this;
    }

    /// A failure leaves the value as it was.
    HRESULT CopyFrom(const VARIANT& source) noexcept { return VariantCopy(this, &source); }

    /// Hands out a copy. `out` is taken to be uninitialised.
    HRESULT CopyTo(VARIANT* out) const noexcept {
        if (!out) return E_POINTER;
        *out = VARIANT{};
        return VariantCopy(out, this);
    }

    /// Becomes `source` converted to `type`. A failure leaves the value as it was.
    HRESULT ConvertFrom(const VARIANT& source, VARTYPE type, LCID locale = LOCALE_USER_DEFAULT) noexcept {
        return VariantChangeTypeEx(this, &source, locale, 0, type);
    }
};

/// The object of a VT_UNKNOWN or VT_DISPATCH value, without a reference; null for any other type.
inline IUnknown* ObjectOf(const VARIANT& value) noexcept {
    return value.vt == VT_UNKNOWN || value.vt == VT_DISPATCH ? value.punkVal : nullptr;
}

}  // namespace vemo
