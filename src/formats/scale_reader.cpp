/*
 * Turns a text into a scale: ReadScale trims it, puts reversed words back in order and lets
 * ScaleReader take it as a plain number, a ratio or two lengths with units. The Take methods move
 * the view they are given past what they read, so each later step starts where the number ended
 * and the order of the calls matters. A text that fits no form comes back as an empty optional
 * through every level, and ReadScale also drops results that are infinite or NaN.
 */
#include "formats/scale_reader.h"

#include <cmath>

#include "formats/scale_writer.h"
#include "formats/units.h"

namespace vemo {
namespace {

/// Turns "feet 2,000 = inch 1" into "1 inch = 2,000 feet". A unit's name of two words stays as it is.
String ReversedWords(StringView text) {
    std::vector<StringView> words;
    while (!(text = TrimLeft(text)).empty()) {
        // A colon is a word of its own, so "24,000:1" becomes "1 : 24,000". The search starts
        // behind the unit's name, which keeps a space within the name from splitting it.
        const std::size_t end = text.front() == u':' ? 1 : text.find_first_of(u" :", UnitParser::Parse(text).length);
        text.remove_prefix(words.emplace_back(text.substr(0, end)).size());
    }
    String reversed;
    for (; !words.empty(); words.pop_back()) reversed.append(words.back()).append(words.size() > 1 ? u" " : u"");
    return reversed;
}

struct Length {
    double value;
    vemoUnits units;

    // Tells which side is the page when just one of the two lengths has such units.
    bool HasPageUnits() const noexcept {
        return units == vemoInches || units == vemoPoints || units == vemoMillimeters || units == vemoCentimeters;
    }
    double Meters() const noexcept { return ConvertUnits(value, units, vemoMeters); }
};

/// The page is the side that is measured in page units, or else the shorter one.
std::optional<double> ScaleOf(Length page, Length ground) noexcept {
    // In "1 inch = 2,000 feet" only the inch is a page unit, so the order stands and 24,000 inches
    // / 1 gives 24,000. "1 inch = 0.5 inch" has page units on both sides, so the shorter one
    // becomes the page and the result is 2.
    const bool inOrder =
        page.HasPageUnits() != ground.HasPageUnits() ? page.HasPageUnits() : ground.Meters() > page.Meters();
    if (!inOrder) std::swap(page, ground);
    // The page value is the divisor below.
    if (page.value == 0) return std::nullopt;
    return ConvertUnits(ground.value, ground.units, page.units) / page.value;
}

class ScaleReader {
public:
    // Neither sign may be empty, since the first character of each is taken.
    ScaleReader(const ScaleSettings& settings, const NumberLayout& layout)
        : m_settings(settings), m_decimal(layout.decimal.front()), m_group(layout.group.front()) {}

    std::optional<double> Read(StringView text) const {
        if (NamesUnits(text)) return Verbal(text);
        // In "1:24,000" the leading 1 is skipped and 24,000 is the scale. The test of the next
        // character keeps "1,000" and "12" whole.
        const bool leadingOne = text.size() >= 2 && text[0] == u'1' && !IsOfNumber(text[1]);
        StringView rest = leadingOne ? NextNumber(text.substr(1)) : text;
        const auto number = TakeDigits(rest);
        // Other text right behind the number, as in "2/48000", goes to Verbal, which falls back to
        // Ratio when no units are named.
        if (!number || !(rest.empty() || rest[0] == u' ' || rest[0] == u':')) return Verbal(text);

        rest = TrimLeft(rest);
        if (leadingOne || !(rest.starts_with(u':') || rest.starts_with(u'='))) return number;
        // "24,000:" has no second number, so the first one stands alone.
        return NextNumber(rest).empty() ? number : Ratio(*number, rest);
    }

private:
    bool IsOfNumber(char16_t c) const noexcept { return IsDigit(c) || c == m_decimal || c == m_group; }

    bool NamesUnits(StringView text) const noexcept {
        while (!text.empty()) {
            // Digits and spaces are passed one at a time, so "5km" still reaches "km"; a word that
            // names no unit is skipped up to the next space.
            const bool word = text[0] != u' ' && !IsOfNumber(text[0]);
            if (word && UnitParser::Parse(text).units != vemoUnknownUnits) return true;
            text.remove_prefix(word ? std::min(text.find(u' '), text.size()) : 1);
        }
        return false;
    }

    /// The text from its first number on. The point that ends "in." begins none.
    StringView NextNumber(StringView text) const noexcept {
        while (!text.empty() && !IsDigit(text[0]) && !(text[0] == m_decimal && text.size() > 1 && IsDigit(text[1])))
            text.remove_prefix(1);
        return text;
    }

    std::optional<double> TakeDigits(StringView& text) const {
        // Group signs are dropped and the locale's decimal sign becomes a point, the form that
        // AsDouble is given here. With "." for groups and "," for decimals, "24.000,5" becomes
        // "24000.5".
        String plain;
        for (; !text.empty() && IsOfNumber(text[0]); text.remove_prefix(1)) {
            if (text[0] != m_group) plain += text[0] == m_decimal ? u'.' : text[0];
        }
        return plain.empty() ? std::nullopt : std::optional(AsDouble(plain));
    }

    std::optional<double> TakeFirstNumber(StringView& text) const {
        const StringView one = LoadString(StringId::ScaleOne);
        // The word for one counts only when no ASCII letter follows, so a longer word that starts
        // with it is not taken for 1.
        if (!StartsWithNoCase(text, one) || (text.size() > one.size() && IsAsciiLetter(text[one.size()])))
            return TakeDigits(text);
        // Also drops the character behind the word; the minimum covers a text that ends with it.
        text.remove_prefix(std::min(one.size() + 1, text.size()));
        return 1;
    }

    std::optional<double> Ratio(double first, StringView rest) const {
        rest = NextNumber(rest);
        const auto second = TakeDigits(rest);
        if (!second || !rest.empty()) return std::nullopt;
        // The order of the numbers does not matter: "2:48000" and "48000:2" both give 24,000. With
        // a number below 1 the smaller is divided by the larger, so "0.5:1" gives 0.5, and "0:0"
        // divides by 1 instead of 0.
        const auto [low, high] = std::minmax(first, *second);
        return low >= 1 ? high / low : low / (high == 0 ? 1 : high);
    }

    enum class Side { First, Second };

    /// The units named at the start of a text. Only the verbal format supplies those that are left out.
    vemoUnits UnitsAt(StringView text, Side side) const noexcept {
        const bool firstSide = side == Side::First;
        const vemoUnits named = UnitParser::Parse(TrimLeft(text)).units;
        if (named != vemoUnknownUnits || m_settings.format != vemoScaleVerbal) return named;
        // With reverse set, ReadScale has turned "1 = 2,000" into "2,000 = 1", so the first side
        // takes the map units and the second the page units.
        return firstSide != (m_settings.reverse != 0) ? m_settings.pageUnits : m_settings.mapUnits;
    }

    std::optional<double> Verbal(StringView text) const {
        const auto first = TakeFirstNumber(text);
        if (!first) return std::nullopt;
        const vemoUnits firstUnits = UnitsAt(text, Side::First);
        const bool needsNames = m_settings.format != vemoScaleVerbal;
        // Outside the verbal format, numbers without units can still be a ratio.
        if (needsNames && firstUnits == vemoUnknownUnits) return Ratio(*first, text);

        text = NextNumber(text);
        const auto second = TakeDigits(text);
        const vemoUnits secondUnits = UnitsAt(text, Side::Second);
        if (!second || (needsNames && secondUnits == vemoUnknownUnits)) return std::nullopt;
        return ScaleOf({*first, firstUnits}, {*second, secondUnits});
    }

    const ScaleSettings& m_settings;
    char16_t m_decimal;
    char16_t m_group;
};

}  // namespace

std::optional<double> ReadScale(StringView text, const ScaleSettings& settings, const NumberLayout& layout) {
    text = Trim(text);
    // WriteScale puts such a mark before right-to-left verbal text and keeps the page first there,
    // so turning the words round would spoil the order.
    const bool overridden = text.starts_with(kLeftToRightOverride) || text.starts_with(kRightToLeftOverride);
    if (overridden) text = Trim(text.substr(1));
    const String ordered = settings.reverse && !overridden ? ReversedWords(text) : String(text);
    const auto scale = ScaleReader(settings, layout).Read(ordered);
    return scale && std::isfinite(*scale) ? scale : std::nullopt;
}

}  // namespace vemo
