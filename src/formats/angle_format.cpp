#include "formats/angle_format.h"

#include "hubkit/document_versions.h"
#include "hubkit/string_to_value.h"
#include "platform/nls/product_locale.h"

namespace vemo {
namespace {

constexpr SHORT kNumberVersion = 2;
constexpr SHORT kDisplayVersion = 3;

/// A switch is on only as VARIANT_TRUE: hosts that pass 1 have always seen radians.
double Convert(double angle, VARIANT_BOOL fromDegrees, VARIANT_BOOL toDegrees) noexcept {
    if (fromDegrees == VARIANT_TRUE && !toDegrees) return angle * kRadiansPerDegree;
    if (toDegrees == VARIANT_TRUE && !fromDegrees) return angle * kDegreesPerRadian;
    return angle;
}

}  // namespace

String AngleFormat::TextOf(double value) const {
    String text = NumericFormat::TextOf(Convert(value, m_valueInDegrees, m_textInDegrees));
    // After the suffix and even after "<Null>": hosts cut the last character off to edit the number.
    if (m_textInDegrees == VARIANT_TRUE) text += m_marks.degree;
    return text;
}

double AngleFormat::ValueOf(StringView text) const {
    // Our own texts are in the user's locale. One that cannot be mistaken for them may have the runtime's point.
    const char16_t local = Locale::User().Numbers().decimal.front();
    const bool isLocal = m_number.useSeparator || text.find(local) != StringView::npos;
    const double angle = vemo::StringToValue(text, isLocal ? local : VEMOLocale::RuntimeDecimalPoint());
    return Convert(angle, m_textInDegrees, m_valueInDegrees);
}

double AngleFormat::Next(double value) const {
    const double next = NumericFormat::Next(Convert(value, m_valueInDegrees, m_textInDegrees));
    return Convert(next, m_textInDegrees, m_valueInDegrees);
}

HRESULT AngleFormat::Read(IStream& stream) noexcept {
    SHORT version = 0;
    RETURN_IF_FAILED(ReadSignedVersion(stream, kDisplayVersion, version));
    RETURN_IF_FAILED(OrFail(ReadFields(stream, m_valueInDegrees)));
    if (version >= kNumberVersion) RETURN_IF_FAILED(NumericFormat::Read(stream));
    return version >= kDisplayVersion ? OrFail(ReadFields(stream, m_textInDegrees)) : S_OK;
}

HRESULT AngleFormat::Write(IStream& stream) const noexcept {
    const USHORT version = HkStreamGetSaveVersion(HkStreamGetDocumentVersion(stream), {2, 2, 2, 2, kDisplayVersion});
    RETURN_IF_FAILED(OrFail(WriteFields(stream, version, m_valueInDegrees)));
    RETURN_IF_FAILED(NumericFormat::Write(stream));
    return version >= kDisplayVersion ? OrFail(WriteFields(stream, m_textInDegrees)) : S_OK;
}

}  // namespace vemo
