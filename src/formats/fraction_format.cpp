/*
 * Writes a number as a whole part and a fraction, and reads such a text back. TextOf and Next both
 * split the value in the same way, so a step is one part of the denominator shown: 2 1/4 steps by
 * 0.25 to 2.5. The option decides whether m_denominator is the denominator itself or the number of
 * digits that a denominator may have.
 */
#include "formats/fraction_format.h"

#include <cmath>

#include "formats/numeric_text.h"
#include "formats/plain_number.h"
#include "hubkit/string_table.h"
#include "platform/nls/picture.h"

namespace vemo {
namespace {

constexpr USHORT kStreamVersion = 1;

struct Fraction {
    ULONG numerator;
    ULONG denominator;
};

/// For a part from 0 to 1; 0/1 or 1/1 when that is strictly closer than any proper fraction.
Fraction ClosestFraction(double part, LONG digits) noexcept {
    // One digit or fewer allows denominators up to 9, two up to 99, and more up to 999.
    const ULONG limit = digits <= 1 ? 10 : digits == 2 ? 100 : 1000;
    // No fraction between two such neighbours has a smaller denominator than their mediant.
    Fraction low{0, 1};
    Fraction high{1, 1};
    // Narrows the interval around part until the next mediant would have too large a denominator.
    // For 0.3 and one digit, high goes to 1/2 and 1/3, low to 1/4 and 2/7; then 7 + 3 reaches 10,
    // and 2/7 is closer than 1/3.
    while (low.denominator + high.denominator < limit) {
        const Fraction mediant{low.numerator + high.numerator, low.denominator + high.denominator};
        if (mediant.numerator < part * mediant.denominator) {
            low = mediant;
        } else {
            high = mediant;
        }
    }
    const auto rank = [&](Fraction f) {
        // Distance counts first; on a tie a proper fraction goes before 0/1 or 1/1, and then the
        // smaller denominator wins.
        return std::tuple(std::abs(part - double(f.numerator) / f.denominator), f.denominator == 1, f.denominator);
    };
    return rank(low) < rank(high) ? low : high;
}

struct MixedNumber {
    double whole;
    Fraction fraction;
};

/// The magnitude of a finite value. With a fixed denominator it is neither reduced nor carried: 2 2/8, 2 8/8. Hosts
/// that measure in eighths read every label in eighths.
MixedNumber Split(double value, vemoFractionOption option, LONG denominator) noexcept {
    double whole = 0;
    const double part = std::modf(std::abs(value), &whole);
    if (option == vemoFractionFixedDenominator) {
        // Widened first, because the lowest LONG has no positive counterpart of its own size.
        const auto fixed = static_cast<ULONG>(std::abs(LONGLONG{denominator}));
        // Rounds to the nearest part: 2.3 in eighths is 0.3 * 8 + 0.5 = 2.9, cut to 2/8. A
        // denominator of 0 gives 0/1, so no fraction is shown and no division by zero follows.
        return {whole, {static_cast<ULONG>(std::floor(part * fixed + 0.5)), std::max<ULONG>(fixed, 1)}};
    }
    const Fraction closest = part == 0 ? Fraction{0, 1} : ClosestFraction(part, denominator);
    // A denominator of 1 means that nothing is left to show, and 1/1 carries: 2.97 with one digit
    // becomes 3.
    return closest.denominator == 1 ? MixedNumber{whole + closest.numerator, {0, 1}} : MixedNumber{whole, closest};
}

/// The whole number that a text begins with, however long.
double LeadingInteger(StringView text) { return AsDouble(text.substr(0, text.find_first_not_of(u" \t+-0123456789"))); }

}  // namespace

String FractionFormat::TextOf(double value) const {
    if (!std::isfinite(value)) return NumericText(value);
    const auto [whole, fraction] = Split(value, m_option, m_denominator);
    // Comes before the sign, so a small negative value that rounds to nothing shows as 0 and not
    // as -0.
    if (whole == 0 && fraction.numerator == 0) return u"0";

    String text = value < 0 ? u"-" : u"";
    if (whole != 0) text += FixedText(whole, 0);
    if (fraction.numerator == 0) return text;
    // ValueOf finds the end of the whole part by this blank.
    if (whole != 0) text += u' ';
    AppendDigits(text, fraction.numerator, 1);
    text += LoadString(StringId::FractionSeparator);
    AppendDigits(text, fraction.denominator, 1);
    return text;
}

double FractionFormat::ValueOf(StringView text) const {
    const StringView separator = LoadString(StringId::FractionSeparator);
    text = Trim(text);
    const std::size_t blank = text.find(u' ');
    const bool mixed = blank != StringView::npos;
    const StringView fraction = mixed ? text.substr(blank + 1) : text;
    const std::size_t bar = fraction.find(separator);
    if (bar == StringView::npos) return LeadingInteger(text);

    const double denominator = LeadingInteger(fraction.substr(bar + separator.size()));
    // A denominator of zero, or one without digits, makes the fraction count as 0.
    const double part = denominator != 0 ? LeadingInteger(fraction) / denominator : 0;
    if (!mixed) return part;
    // The sign in front covers both parts: -2 1/4 is -2 - 0.25 = -2.25. It is looked up in the
    // text because the whole part of -0 1/4 does not compare as negative.
    return LeadingInteger(text) + (text.starts_with(u'-') ? -std::abs(part) : part);
}

double FractionFormat::Next(double value) const {
    // A value shown without a fraction steps by 1, unless the denominator is fixed: in eighths, 2
    // steps to 2.125.
    return std::isfinite(value) ? value + 1.0 / Split(value, m_option, m_denominator).fraction.denominator : value;
}

HRESULT FractionFormat::Read(IStream& stream) noexcept {
    RETURN_IF_FAILED(OrFail(ReadVersion(stream, kStreamVersion)));
    return OrFail(ReadFields(stream, m_option, m_denominator));
}

HRESULT FractionFormat::Write(IStream& stream) const noexcept {
    // Read takes the fields in this same order.
    return OrFail(WriteFields(stream, kStreamVersion, m_option, m_denominator));
}

}  // namespace vemo
