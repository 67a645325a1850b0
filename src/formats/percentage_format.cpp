#include "formats/percentage_format.h"

#include "hubkit/string_table.h"

namespace vemo {
namespace {

constexpr SHORT kNumberVersion = 2;

}  // namespace

String PercentageFormat::TextOf(double value) const {
    // After the suffix and even after "<Null>", as the angle's degree sign.
    return NumericFormat::TextOf(value * Factor()).append(LoadString(StringId::PercentSign));
}

HRESULT PercentageFormat::Read(IStream& stream) noexcept {
    SHORT version = 0;
    RETURN_IF_FAILED(ReadSignedVersion(stream, kNumberVersion, version));
    RETURN_IF_FAILED(OrFail(ReadFields(stream, m_adjust)));
    return version >= kNumberVersion ? NumericFormat::Read(stream) : S_OK;
}

HRESULT PercentageFormat::Write(IStream& stream) const noexcept {
    RETURN_IF_FAILED(OrFail(WriteFields(stream, kNumberVersion, m_adjust)));
    return NumericFormat::Write(stream);
}

}  // namespace vemo
