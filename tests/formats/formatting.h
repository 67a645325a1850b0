// What the tests of the formats share. Texts are UTF-8 here, so that failures can be read.
#pragma once

#include <cmath>
#include <cstdlib>

#include "platform/nls/product_locale.h"
#include "support/testing.h"
#include "vemo/classes.h"
#include "vemo/formats.h"

namespace vemo::test {

using Formatter = ComPtr<INumberFormat>;

inline BString Wide(std::string_view text) { return BString(ToUtf16(text)); }
inline std::string Text(const Formatter& format, double value) {
    return ToUtf8(Get(format, &INumberFormat::ValueToString, value));
}
inline double Value(const Formatter& format, std::string_view text) {
    return Get(format, &INumberFormat::StringToValue, Wide(text));
}
inline double Next(const Formatter& format, double value) {
    return Get(format, &INumberFormatOperations::Increment, value);
}

template <class Object, class I, class T>
void Put(const Object& object, HRESULT (I::*setter)(T) noexcept, std::type_identity_t<T> value) {
    Require((As<I>(object).get()->*setter)(value));
}

enum Option { Significant = 1, Grouped = 2, Padded = 4, Plus = 8, Right = 16 };

/// A `NumericFormat`, or a format that extends it, with a rounding value and a set of `Option`s.
inline Formatter Numeric(LONG digits, int options = 0, REFCLSID clsid = CLSID_NumericFormat) {
    const auto format = Create<INumericFormat>(clsid);
    Require(format->put_RoundingValue(digits));
    if (options & Significant) Require(format->put_RoundingOption(vemoRoundNumberOfSignificantDigits));
    if (options & Grouped) Require(format->put_UseSeparator(VARIANT_TRUE));
    if (options & Padded) Require(format->put_ZeroPad(VARIANT_TRUE));
    if (options & Plus) Require(format->put_ShowPlusSign(VARIANT_TRUE));
    if (options & Right) Require(format->put_AlignmentOption(vemoAlignRight));
    return As<INumberFormat>(format);
}

/// Sets the user's locale, and the product's overrides, while it lives.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* user, const VEMOLocale::Overrides& overrides = {}) {
        setenv("LC_ALL", user, 1);
        VEMOLocale::Override(overrides);
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ~ScopedLocale() {
        setenv("LC_ALL", "C", 1);
        VEMOLocale::Override({});
    }
};

}  // namespace vemo::test
