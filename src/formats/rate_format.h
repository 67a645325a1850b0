#pragma once

#include "formats/numeric_format.h"

namespace vemo {

/// Values divided by a factor, with a text that names it.
class RateFormat final : public Component<RateFormat, NumericFormat, IRateFormat> {
public:
    static constexpr ClassInfo kClass{CLSID_RateFormat, u"RateFormat"};

    HRESULT put_RateFactor(double factor) noexcept override {
        return factor > 0 ? Store(m_factor, factor) : E_INVALIDARG;
    }
    HRESULT get_RateFactor(double* factor) noexcept override { return CopyOut(m_factor, factor); }
    HRESULT put_RateString(BSTR text) noexcept override { return Store(m_text, View(text)); }
    HRESULT get_RateString(BSTR* text) noexcept override { return CopyOut(m_text, text); }

    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(520, size); }

private:
    // After the suffix and even after "<Null>", as the angle's degree sign.
    String TextOf(double value) const override { return NumericFormat::TextOf(Rate(value)) + m_text; }
    double ValueOf(StringView text) const override { return NumericFormat::ValueOf(text) * m_factor; }
    double Next(double value) const override { return NumericFormat::Next(Rate(value)) * m_factor; }
    HRESULT Read(IStream& stream) noexcept override;
    HRESULT Write(IStream& stream) const noexcept override;

    /// NaN for a factor of 0, which only a damaged document holds.
    double Rate(double value) const noexcept;

    double m_factor = 1000;
    String m_text;
};

}  // namespace vemo
