#include "formats/angle_text.h"

#include <array>
#include <cmath>

#include "formats/plain_number.h"

namespace vemo {
namespace {

constexpr auto npos = StringView::npos;
constexpr StringView kSymbols = u"^'\"";

/// Degrees, minutes and seconds.
using Parts = std::array<double, 3>;

/// Takes the decimal number at the start of a text, after white space.
std::optional<double> TakeNumber(StringView& text) {
    const StringView start = TrimLeft(text);
    std::size_t end = 0;
    const auto skip = [&](StringView set) { return end < start.size() && set.find(start[end]) != npos && ++end > 0; };
    const auto skipDigits = [&] {
        const std::size_t from = end;
        while (end < start.size() && IsDigit(start[end])) ++end;
        return end > from;
    };
    skip(u"+-");
    const bool whole = skipDigits();
    const bool fraction = skip(u".") && skipDigits();
    if (!whole && !fraction) return std::nullopt;
    if (const std::size_t mantissaEnd = end; skip(u"eE")) {
        skip(u"+-");
        if (!skipDigits()) end = mantissaEnd;
    }
    text = start.substr(end);
    return AsDouble(start.substr(0, end));
}

/// A text that is one number; a blank one is 0.
std::optional<double> ReadNumber(StringView text) {
    const double number = TakeNumber(text).value_or(0);
    return Trim(text).empty() ? std::optional(number) : std::nullopt;
}

std::optional<Parts> ReadWithSymbols(StringView text) {
    Parts parts{};
    for (std::size_t next = 0; !text.empty();) {
        const auto number = TakeNumber(text);
        const std::size_t part = text.empty() ? parts.size() - 1 : kSymbols.find(text.front());
        if (!number || part == npos || part < next) return std::nullopt;
        parts[part] = *number;
        next = part + 1;
        text.remove_prefix(text.empty() ? 0 : 1);
    }
    return parts;
}

/// A dash may follow the degrees and the minutes even when nothing comes after it, as it does in place of a mark.
std::optional<Parts> ReadWithDashes(StringView text) {
    constexpr StringView kGaps = u"- \t";
    if (text.starts_with(u'-')) return std::nullopt;
    Parts parts{};
    for (double& part : parts) {
        text.remove_prefix(std::min(text.find_first_not_of(kGaps), text.size()));
        const StringView word = text.substr(0, text.find_first_of(kGaps));
        const auto number = ReadNumber(word);
        if (!number) return std::nullopt;
        part = *number;
        text.remove_prefix(word.size());
    }
    return text.empty() ? std::optional(parts) : std::nullopt;
}

/// D.MM, D.MMSS or D.MMSSsss.
std::optional<Parts> ReadPacked(StringView text, std::size_t separator) {
    const auto degrees = ReadNumber(text.substr(0, separator));
    String digits(text.substr(separator + 1));
    // An odd digit count fails (45.3 is neither 3 nor 30 minutes): hosts ask the user again rather than guess.
    if (!degrees || digits.size() == 1 || digits.size() == 3 || !std::ranges::all_of(digits, IsDigit))
        return std::nullopt;
    digits.resize(std::max<std::size_t>(digits.size(), 4), u'0');
    digits.insert(4, u".");
    return Parts{*degrees, AsDouble(digits.substr(0, 2)), AsDouble(digits.substr(2))};
}

std::optional<double> ReadSexagesimal(StringView text) {
    text = Trim(text);
    const bool negative = text.starts_with(u'-');
    const StringView magnitude = text.substr(negative ? 1 : 0);
    std::optional<Parts> parts;
    if (magnitude.find_first_of(kSymbols) != npos) {
        parts = ReadWithSymbols(magnitude);
    } else if (magnitude.find(u'-') != npos) {
        parts = ReadWithDashes(magnitude);
    } else if (const std::size_t separator = magnitude.find_first_of(u".,"); separator != npos) {
        parts = ReadPacked(magnitude, separator);
    } else {
        return ReadNumber(text);
    }
    if (!parts) return std::nullopt;
    const auto [degrees, minutes, seconds] = *parts;
    if (degrees < 0 || minutes >= 60 || seconds >= 60) return std::nullopt;
    const double angle = degrees + minutes / 60 + seconds / 3600;
    return negative ? -angle : angle;
}

String SexagesimalText(double angle, LONG decimals) {
    const double allSeconds = std::abs(angle) * 3600;
    double degrees = std::trunc(std::abs(angle));
    double minutes = std::trunc((allSeconds - 3600 * degrees) / 60);
    double seconds = std::max(allSeconds - (60 * minutes + 3600 * degrees), 0.0);
    if (seconds + 0.5 * std::pow(10.0, -decimals) >= 60) {
        seconds = 0;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes = 0;
        ++degrees;
    }
    // No wrap after the carry (359.99999 gives 360-0-0): hosts that label a closed traverse rely on the full turn.
    return (angle < 0 ? u"-" : u"") + FixedText(degrees, 0) + u'-' + FixedText(minutes, 0) + u'-' +
           FixedText(seconds, decimals);
}

}  // namespace

String AngleText(double angle, vemoAngularUnits units, LONG decimals) {
    return units == vemoAngularDegreesMinutesSeconds ? SexagesimalText(angle, decimals) : FixedText(angle, decimals);
}

std::optional<double> ReadAngle(StringView text, vemoAngularUnits units) {
    return units == vemoAngularDegreesMinutesSeconds ? ReadSexagesimal(text) : ReadNumber(text);
}

std::optional<Bearing> SplitBearing(StringView text) noexcept {
    using enum Quadrant;
    text = Trim(text);
    const bool north = StartsWithNoCase(text, u"N");
    const std::size_t side = text.find_first_of(u"EeWw");
    if ((north || StartsWithNoCase(text, u"S")) && side != npos) {
        if (side != text.size() - 1) return std::nullopt;
        const bool east = ToUpper(text.back()) == u'E';
        return Bearing{north ? (east ? NorthEast : NorthWest) : (east ? SouthEast : SouthWest),
                       text.substr(1, side - 1)};
    }
    const std::size_t dash = text.find_last_not_of(u" \t1234");
    if (dash == npos || text[dash] != u'-') return std::nullopt;
    const Quadrant quadrant{AsLong(text.substr(dash + 1))};
    if (quadrant < NorthEast || quadrant > NorthWest) return std::nullopt;
    return Bearing{quadrant, text.substr(0, dash)};
}

}  // namespace vemo
