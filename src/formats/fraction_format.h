#pragma once

#include "formats/text_format.h"

namespace vemo {

/// A whole part and a common fraction: "2 1/2".
class FractionFormat final : public Component<FractionFormat, TextFormat, IFractionFormat> {
public:
    static constexpr ClassInfo kClass{CLSID_FractionFormat, u"FractionFormat"};

    HRESULT put_FractionOption(vemoFractionOption option) noexcept override { return Store(m_option, option); }
    HRESULT get_FractionOption(vemoFractionOption* option) noexcept override { return CopyOut(m_option, option); }
    HRESULT put_Denominator(LONG denominator) noexcept override { return Store(m_denominator, denominator); }
    HRESULT get_Denominator(LONG* denominator) noexcept override { return CopyOut(m_denominator, denominator); }

    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(10, size); }

private:
    String TextOf(double value) const override;
    double ValueOf(StringView text) const override;
    double Next(double value) const override;
    HRESULT Read(IStream& stream) noexcept override;
    HRESULT Write(IStream& stream) const noexcept override;

    vemoFractionOption m_option = vemoFractionClosest;
    LONG m_denominator = 1;
};

}  // namespace vemo
