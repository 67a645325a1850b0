#pragma once

#include "formats/stored_format.h"

namespace vemo {

/// The base of the formats that have a text for every value and a value for every text.
class TextFormat : public Component<TextFormat, StoredFormat, INumberFormat, INumberFormatOperations> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"TextFormat"};

    HRESULT ValueToString(double value, BSTR* text) noexcept override;
    HRESULT StringToValue(BSTR text, double* value) noexcept final;
    HRESULT Increment(double value, double* next) noexcept override;

protected:
    virtual String TextOf(double value) const = 0;
    /// Unless overridden, a number in the user's locale.
    virtual double ValueOf(StringView text) const;
    virtual double Next(double value) const = 0;
};

}  // namespace vemo
