/*
 * Declares the number format for exponent notation, whose one setting is the count of decimals.
 * Hosts set it through the property or load it from a stream, and the conversions inherited from
 * TextFormat then follow it.
 */
#pragma once

#include "formats/text_format.h"

namespace vemo {

/// Exponent notation: "1.234500e+03".
class ScientificFormat final : public Component<ScientificFormat, TextFormat, IScientificNumberFormat> {
public:
    static constexpr ClassInfo kClass{CLSID_ScientificFormat, u"ScientificFormat"};

    /// Without decimals, both answer E_INVALIDARG for a value that is not finite.
    HRESULT ValueToString(double value, BSTR* text) noexcept override;
    HRESULT Increment(double value, double* next) noexcept override;

    // A negative count is answered with E_INVALIDARG and the field stays as it was.
    HRESULT put_DecimalPlaces(LONG places) noexcept override { return StoreCount(m_places, places); }
    HRESULT get_DecimalPlaces(LONG* places) noexcept override { return CopyOut(m_places, places); }

    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(2, size); }

private:
    static constexpr LONG kUsualPlaces = 6;

    String TextOf(double value) const override;
    double ValueOf(StringView text) const override;
    double Next(double value) const override;
    HRESULT Read(IStream& stream) noexcept override;
    HRESULT Write(IStream& stream) const noexcept override;

    // True for an infinity or NaN without decimals, as neither has an exponent to build the whole
    // mantissa from.
    bool Refuses(double value) const noexcept;

    // Zero or less selects the whole mantissa. The setter keeps negatives out, but Read tests no
    // range, so users of the field must cope with them.
    LONG m_places = kUsualPlaces;
};

}  // namespace vemo
