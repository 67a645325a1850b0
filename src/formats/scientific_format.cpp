/*
 * Writes numbers in exponent notation, reads them back and steps them by one unit of the last
 * shown digit. The public overrides turn away what the form without decimals cannot show and leave
 * the rest to TextFormat, which calls back into TextOf, ValueOf and Next. The count of places
 * steers the text, the step and the stored form alike.
 */
#include "formats/scientific_format.h"

#include <cmath>

#include "formats/decimal.h"
#include "formats/plain_number.h"
#include "hubkit/format.h"
#include "platform/nls/product_locale.h"

namespace vemo {
namespace {

// The first stored version that carries the count of places, and the one that Write puts out.
constexpr USHORT kPlacesVersion = 2;

LONG ExponentOf(StringView text) noexcept { return AsLong(text.substr(text.find(u'e') + 1)); }

/// The exponent is the one that goes with one decimal, so 9600 shows as 10e+003. Hosts' labels and their readers
/// expect the three digits of the exponent and this mantissa.
String WholeMantissaText(double value) {
    // Rounding to one decimal can raise the exponent: 9960 gives 1.0e+04 and so shows as 1e+004.
    const LONG exponent = ExponentOf(ExponentText(value, 1));
    const Decimal number = Decimal(value).RoundToDecimals(-exponent);
    return Format("{}{}e{:+04}", value < 0 ? "-" : "", number.Leading(number.Point() - exponent), exponent);
}

}  // namespace

bool ScientificFormat::Refuses(double value) const noexcept { return m_places <= 0 && !std::isfinite(value); }

// A null `text` goes to the base even for a refused value, so the pointer error comes first. A
// refusal leaves `*text` untouched.
HRESULT ScientificFormat::ValueToString(double value, BSTR* text) noexcept {
    return text && Refuses(value) ? E_INVALIDARG : TextFormat::ValueToString(value, text);
}

HRESULT ScientificFormat::Increment(double value, double* next) noexcept {
    return next && Refuses(value) ? E_INVALIDARG : TextFormat::Increment(value, next);
}

String ScientificFormat::TextOf(double value) const {
    return m_places > 0 ? ExponentText(value, m_places, VEMOLocale::RuntimeDecimalPoint()) : WholeMantissaText(value);
}

double ScientificFormat::ValueOf(StringView text) const {
    String plain(text);
    // TextOf wrote the locale's decimal point, while AsDouble is given a full stop: 1,5e+03
    // becomes 1.5e+03.
    std::ranges::replace(plain, VEMOLocale::RuntimeDecimalPoint(), u'.');
    return AsDouble(plain);
}

double ScientificFormat::Next(double value) const {
    if (!std::isfinite(value)) return value;
    // The exponent is taken from the shown text, so a carry counts: with 2 places 9.999 shows as
    // 1.00e+01 and the step is 0.01 * 10 = 0.1.
    return value + std::pow(10.0, -std::max(m_places, 0)) * std::pow(10.0, ExponentOf(TextOf(value)));
}

HRESULT ScientificFormat::Read(IStream& stream) noexcept {
    USHORT version = 0;
    RETURN_IF_FAILED(OrFail(ReadVersion(stream, kPlacesVersion, &version)));
    // An older form has no count, so the field goes back to 6 rather than keep what the object
    // held before.
    return version >= kPlacesVersion ? ReadFields(stream, m_places) : Store(m_places, kUsualPlaces);
}

HRESULT ScientificFormat::Write(IStream& stream) const noexcept {
    RETURN_IF_FAILED(OrFail(WriteFields(stream, kPlacesVersion)));
    return WriteFields(stream, m_places);
}

}  // namespace vemo
