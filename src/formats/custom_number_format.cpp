#include "formats/custom_number_format.h"

#include <cmath>

#include "formats/numeric_text.h"
#include "formats/plain_number.h"
#include "hubkit/string_to_value.h"
#include "platform/nls/product_locale.h"

namespace vemo {
namespace {

constexpr USHORT kStreamVersion = 1;
constexpr LONG kDecimalsWithoutPicture = 15;
constexpr StringView kPlaces = u"0#";

constexpr bool IsPlace(char16_t c) noexcept { return c == u'0' || c == u'#'; }
constexpr char16_t GroupFor(char16_t point) noexcept { return point == u',' ? u'.' : u','; }

/// What precedes the first point, and the rest from that point on.
std::pair<StringView, StringView> SplitAt(StringView text, char16_t point) noexcept {
    const std::size_t at = std::min(text.find(point), text.size());
    return {text.substr(0, at), text.substr(at)};
}

/// Fills the places from the right; digits that find none go in front of the picture, so a group mark does not repeat
/// and a whole 0 fills a "#". Hosts' saved pictures print so: "#,###" gives "1234,567" and "#.#" gives "0.5".
String WholePart(StringView picture, StringView digits, bool negative, char16_t group) {
    const std::size_t firstPlace = picture.find_first_of(kPlaces);
    const std::size_t lastPlace = picture.find_last_of(kPlaces);
    const std::size_t firstZero = picture.find(u'0');
    String reversed;
    std::size_t signAt = 0;
    for (std::size_t i = picture.size(); i-- > 0;) {
        const char16_t c = picture[i];
        if (!IsPlace(c)) {
            const bool groupsNothing = c == group && firstPlace < i && i < lastPlace && digits.empty() && firstZero > i;
            if (!groupsNothing) reversed += c;
        } else if (!digits.empty() || c == u'0') {
            reversed += digits.empty() ? u'0' : digits.back();
            digits.remove_suffix(digits.empty() ? 0 : 1);
            signAt = reversed.size();
        }
    }
    reversed.append(digits.rbegin(), digits.rend());
    if (negative) reversed.insert(digits.empty() ? signAt : reversed.size(), u"-");
    return {reversed.rbegin(), reversed.rend()};
}

/// The point stays when no digit follows it: hosts' "0.##" prints 2 as "2.".
String FractionPart(StringView picture, StringView digits) {
    digits = digits.substr(0, digits.find_last_not_of(u'0') + 1);
    String text;
    for (const char16_t c : picture) {
        if (IsPlace(c) && !digits.empty()) {
            text += digits.front();
            digits.remove_prefix(1);
        } else if (c != u'#') {
            text += c;
        }
    }
    return text;
}

}  // namespace

String CustomNumberFormat::TextOf(double value) const {
    if (!std::isfinite(value)) return NumericText(value);
    const char16_t point = VEMOLocale::RuntimeDecimalPoint();
    if (m_picture.empty()) return FixedText(value, kDecimalsWithoutPicture, point);

    // Saved pictures rely on two oddities: literals after the point count as decimals for rounding, and without any
    // decimals the value is rounded to two and then cut.
    const auto [wholePicture, fractionPicture] = SplitAt(m_picture, point);
    const LONG decimals = fractionPicture.size() < 2 ? 2 : static_cast<LONG>(fractionPicture.size() - 1);
    const String number = FixedText(std::abs(value), decimals);
    const auto [whole, fraction] = SplitAt(number, u'.');
    return WholePart(wholePicture, whole, value < 0, GroupFor(point)) +
           FractionPart(fractionPicture, fraction.substr(1));
}

double CustomNumberFormat::ValueOf(StringView text) const {
    // Our own texts have the picture's separators. One that cannot be mistaken for them may be in the user's locale.
    const char16_t point = VEMOLocale::RuntimeDecimalPoint();
    if (m_picture.find(GroupFor(point)) != String::npos) return vemo::StringToValue(text, point, 0, GroupFor(point));
    const char16_t local = Locale::User().Numbers().decimal.front();
    return vemo::StringToValue(text, text.find(local) != StringView::npos ? local : point);
}

double CustomNumberFormat::Next(double value) const {
    const StringView fraction = SplitAt(m_picture, VEMOLocale::RuntimeDecimalPoint()).second;
    return value + std::pow(10.0, -std::ranges::count_if(fraction, IsPlace));
}

HRESULT CustomNumberFormat::Read(IStream& stream) noexcept {
    RETURN_IF_FAILED(OrFail(ReadVersion(stream, kStreamVersion)));
    return OrFail(ReadString(stream, m_picture));
}

HRESULT CustomNumberFormat::Write(IStream& stream) const noexcept {
    RETURN_IF_FAILED(OrFail(WriteFields(stream, kStreamVersion)));
    return OrFail(WriteString(stream, m_picture));
}

}  // namespace vemo
