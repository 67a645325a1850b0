#pragma once

#include "formats/lat_lon_text.h"
#include "formats/numeric_format.h"

namespace vemo {

class LatLonFormat final
    : public Component<LatLonFormat, NumericFormat, ILatLonFormat2, ILatLonFormatAdmin, IDocumentVersionSupport> {
public:
    static constexpr ClassInfo kClass{CLSID_LatLonFormat, u"LatLonFormat"};

    LatLonFormat() { m_number.roundingValue = 0; }

    // Any non-zero value turns a switch on, unlike the angle format's: hosts pass 1 for them.
    HRESULT put_ShowDirections(VARIANT_BOOL show) noexcept override { return Store(m_style.showDirections, show); }
    HRESULT get_ShowDirections(VARIANT_BOOL* show) noexcept override { return CopyOut(m_style.showDirections, show); }
    HRESULT put_IsLatitude(VARIANT_BOOL latitude) noexcept override { return Store(m_style.isLatitude, latitude); }
    HRESULT get_IsLatitude(VARIANT_BOOL* latitude) noexcept override { return CopyOut(m_style.isLatitude, latitude); }
    HRESULT GetDMS(double value, LONG* degrees, LONG* minutes, double* seconds) noexcept override;
    HRESULT put_ShowZeroMinutes(VARIANT_BOOL show) noexcept override { return Store(m_style.showZeroMinutes, show); }
    HRESULT get_ShowZeroMinutes(VARIANT_BOOL* show) noexcept override { return CopyOut(m_style.showZeroMinutes, show); }
    HRESULT put_ShowZeroSeconds(VARIANT_BOOL show) noexcept override { return Store(m_style.showZeroSeconds, show); }
    HRESULT get_ShowZeroSeconds(VARIANT_BOOL* show) noexcept override { return CopyOut(m_style.showZeroSeconds, show); }
    HRESULT put_ShowDecimalMinutes(VARIANT_BOOL show) noexcept override {
        return Store(m_style.showDecimalMinutes, show);
    }
    HRESULT get_ShowDecimalMinutes(VARIANT_BOOL* show) noexcept override {
        return CopyOut(m_style.showDecimalMinutes, show);
    }

    HRESULT IsSupportedAtVersion(vemoTalvikVersion, VARIANT_BOOL* supported) noexcept override {
        return CopyOut(true, supported);
    }
    HRESULT ConvertToSupportedObject(vemoTalvikVersion, IUnknown** replacement) noexcept override {
        return ComPtr<IUnknown>().CopyTo(replacement);
    }

    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(6, size); }

private:
    String TextOf(double value) const override { return LatLonText(value, m_style, m_number); }
    double ValueOf(StringView text) const override { return LatLonValue(text, m_style, m_number); }
    double AsShown(double value) const override { return IsOrdinaryNumber(value) ? ValueOf(TextOf(value)) : value; }
    HRESULT Read(IStream& stream) noexcept override;
    HRESULT Write(IStream& stream) const noexcept override;

    LatLonSettings m_style;
};

}  // namespace vemo
