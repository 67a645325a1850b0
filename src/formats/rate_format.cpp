#include "formats/rate_format.h"

#include <limits>

namespace vemo {
namespace {

constexpr SHORT kNumberVersion = 2;

}  // namespace

double RateFormat::Rate(double value) const noexcept {
    return m_factor != 0 ? value / m_factor : std::numeric_limits<double>::quiet_NaN();
}

HRESULT RateFormat::Read(IStream& stream) noexcept {
    SHORT version = 0;
    RETURN_IF_FAILED(ReadSignedVersion(stream, kNumberVersion, version));
    RETURN_IF_FAILED(ReadFields(stream, m_factor));
    RETURN_IF_FAILED(ReadString(stream, m_text));
    return version >= kNumberVersion ? NumericFormat::Read(stream) : S_OK;
}

HRESULT RateFormat::Write(IStream& stream) const noexcept {
    RETURN_IF_FAILED(OrFail(WriteFields(stream, kNumberVersion)));
    RETURN_IF_FAILED(WriteFields(stream, m_factor));
    RETURN_IF_FAILED(WriteString(stream, m_text));
    return NumericFormat::Write(stream);
}

}  // namespace vemo
