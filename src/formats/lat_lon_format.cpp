#include "formats/lat_lon_format.h"

#include <cmath>

#include "formats/plain_number.h"
#include "hubkit/document_versions.h"

namespace vemo {
namespace {

constexpr SHORT kZeroFlagsVersion = 2;
constexpr SHORT kNumberVersion = 3;
constexpr SHORT kDecimalMinutesVersion = 4;

}  // namespace

HRESULT LatLonFormat::GetDMS(double value, LONG* degrees, LONG* minutes, double* seconds) noexcept {
    if (!degrees || !minutes || !seconds) return E_POINTER;
    if (!std::isfinite(value)) return E_INVALIDARG;
    const Sexagesimal parts = Sexagesimal::Of(value);
    const double signedDegrees = std::copysign(parts.degrees, value);
    if (!IsWholeNumber(signedDegrees)) return E_INVALIDARG;
    *degrees = static_cast<LONG>(signedDegrees);
    *minutes = parts.minutes;
    *seconds = parts.seconds;
    return S_OK;
}

HRESULT LatLonFormat::Read(IStream& stream) noexcept {
    SHORT version = 0;
    RETURN_IF_FAILED(ReadSignedVersion(stream, kDecimalMinutesVersion, version));
    RETURN_IF_FAILED(OrFail(ReadFields(stream, m_style.showDirections, m_style.isLatitude)));
    if (version >= kZeroFlagsVersion) {
        RETURN_IF_FAILED(OrFail(ReadFields(stream, m_style.showZeroMinutes, m_style.showZeroSeconds)));
    } else {
        m_style.showZeroMinutes = m_style.showZeroSeconds = VARIANT_TRUE;
    }
    if (version >= kNumberVersion) RETURN_IF_FAILED(NumericFormat::Read(stream));
    return version >= kDecimalMinutesVersion ? OrFail(ReadFields(stream, m_style.showDecimalMinutes)) : S_OK;
}

HRESULT LatLonFormat::Write(IStream& stream) const noexcept {
    const USHORT version = HkStreamGetSaveVersion(HkStreamGetDocumentVersion(stream), {3, 3, kDecimalMinutesVersion});
    RETURN_IF_FAILED(OrFail(WriteFields(stream, version, m_style.showDirections, m_style.isLatitude,
                                        m_style.showZeroMinutes, m_style.showZeroSeconds)));
    RETURN_IF_FAILED(NumericFormat::Write(stream));
    return version >= kDecimalMinutesVersion ? OrFail(WriteFields(stream, m_style.showDecimalMinutes)) : S_OK;
}

}  // namespace vemo
