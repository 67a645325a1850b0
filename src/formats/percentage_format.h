#pragma once

#include "formats/numeric_format.h"

namespace vemo {

class PercentageFormat final : public Component<PercentageFormat, NumericFormat, IPercentageFormat> {
public:
    static constexpr ClassInfo kClass{CLSID_PercentageFormat, u"PercentageFormat"};

    HRESULT put_AdjustPercentage(VARIANT_BOOL adjust) noexcept override { return Store(m_adjust, adjust); }
    HRESULT get_AdjustPercentage(VARIANT_BOOL* adjust) noexcept override { return CopyOut(m_adjust, adjust); }

    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(4, size); }

private:
    String TextOf(double value) const override;
    double ValueOf(StringView text) const override { return NumericFormat::ValueOf(text) / Factor(); }
    double Next(double value) const override { return NumericFormat::Next(value * Factor()) / Factor(); }
    HRESULT Read(IStream& stream) noexcept override;
    HRESULT Write(IStream& stream) const noexcept override;

    // Any non-zero value adjusts, unlike the angle format's switch: hosts pass 1 for it.
    double Factor() const noexcept { return m_adjust ? 100 : 1; }

    VARIANT_BOOL m_adjust = VARIANT_FALSE;
};

}  // namespace vemo
