#include "formats/lat_lon_text.h"

#include <cmath>

#include "formats/plain_number.h"
#include "hubkit/string_to_value.h"
#include "platform/nls/product_locale.h"

namespace vemo {
namespace {

bool ShowsAsSixty(double value, const NumericSettings& number) noexcept {
    const Decimal rounded = Rounded(value, number);
    return rounded.Leading(rounded.Point()) >= 60;
}

NumericSettings ForSeconds(const NumericSettings& number) {
    return {.roundingValue = number.roundingValue, .zeroPad = number.zeroPad, .suffix = number.suffix};
}

/// Decimal minutes do not carry: they stop at 59.99, with as many nines as are shown. Hosts' grid labels keep the
/// degree they were given.
String DecimalMinutesText(double minutes, NumericSettings number) {
    if (!ShowsAsSixty(minutes, number)) return NumericText(minutes, number);
    if (number.rounding == vemoRoundNumberOfSignificantDigits) {
        number.rounding = vemoRoundNumberOfDecimals;
        number.roundingValue = number.Digits() - 2;
    }
    return NumericText(std::min(60 - std::pow(10.0, -number.Digits()), std::nextafter(60.0, 0.0)), number);
}

/// None on the equator, the meridian, the poles and the antimeridian: hosts label those lines themselves.
StringView HemisphereLetter(double value, bool latitude) noexcept {
    if (value == 0 || std::abs(value) == (latitude ? 90 : 180)) return {};
    if (latitude) return LoadString(value < 0 ? StringId::South : StringId::North);
    return LoadString(value < 0 ? StringId::West : StringId::East);
}

void MoveToEnd(String& text, StringView part) {
    const std::size_t at = FindNoCase(text, part);
    if (at != String::npos) text.erase(at, part.size()).append(part);
}

/// Turns W°12'30"0 into "12 30 0W", and °12'30"0- into "-12 30 0".
String FromRightToLeft(StringView written, const AngleMarks& marks) {
    String text;
    if (written.ends_with(u'+') || written.ends_with(u'-')) {
        text += written.back();
        written.remove_suffix(1);
        if (written.starts_with(marks.degree)) written.remove_prefix(1);
    }
    text += written;
    for (const StringId letter : {StringId::North, StringId::South, StringId::East, StringId::West})
        MoveToEnd(text, LoadString(letter));
    for (const char16_t mark : {marks.degree, marks.minute, marks.second}) {
        if (const std::size_t at = text.find(mark); at != String::npos) text[at] = u' ';
    }
    return String(Trim(text));
}

/// Takes what precedes the mark, or else a blank, or else everything.
StringView TakePart(StringView& rest, char16_t mark) noexcept {
    std::size_t end = rest.find(mark);
    if (end == 0 || end == StringView::npos) end = rest.find(u' ');
    const StringView part = rest.substr(0, end);
    rest = end == StringView::npos ? StringView() : TrimLeft(rest.substr(end + 1));
    return part;
}

}  // namespace

/// Nothing is rounded: hosts take 10.1 apart as 5 minutes and 59.999... seconds, and round it as they need.
Sexagesimal Sexagesimal::Of(double angle) noexcept {
    Sexagesimal parts;
    double minutes = 0;
    parts.seconds = std::modf(std::modf(std::abs(angle), &parts.degrees) * 60, &minutes) * 60;
    parts.minutes = static_cast<LONG>(minutes);
    if (parts.seconds == 60 || parts.minutes == 60) parts.CarrySeconds();
    return parts;
}

void Sexagesimal::CarrySeconds() noexcept {
    seconds = 0;
    if (++minutes < 60) return;
    minutes = 0;
    ++degrees;
}

String LatLonText(double value, const LatLonSettings& settings, const NumericSettings& number) {
    if (!IsOrdinaryNumber(value)) return NumericText(value);
    const bool rightToLeft = VEMOLocale::IsCoordinateRightToLeft();
    const auto marked = [&](const String& part, char16_t mark) { return rightToLeft ? mark + part : part + mark; };

    const NumericSettings forSeconds = ForSeconds(number);
    Sexagesimal parts = Sexagesimal::Of(value);
    if (ShowsAsSixty(parts.seconds, forSeconds)) parts.CarrySeconds();
    const String seconds = NumericText(parts.seconds, forSeconds);
    // Seconds that show as 0 are zero, those below 1 too: hosts' tables hide them so.
    const bool hideSeconds = !settings.showZeroSeconds && seconds.starts_with(u'0');
    const bool hideMinutes = hideSeconds && !settings.showZeroMinutes && parts.minutes == 0;
    const bool lettered = settings.showDirections && !settings.showDecimalMinutes;

    // A minus before 0 degrees too: hosts read "-0°30'" back as the half degree west or south.
    String text = (value < 0 && !lettered ? u"-" : u"") + FixedText(parts.degrees, 0);
    if (settings.showDecimalMinutes) {
        text += u' ';
        if (!hideMinutes) text += DecimalMinutesText(parts.minutes + parts.seconds / 60, number);
    } else {
        text = marked(text, settings.marks.degree);
        if (!hideMinutes) text += marked(FixedText(parts.minutes, 0), settings.marks.minute);
        if (!hideSeconds) text += marked(seconds, settings.marks.second);
    }
    if (lettered) text.insert(rightToLeft ? 0 : text.size(), HemisphereLetter(value, settings.isLatitude));
    if (number.showPlus && value > 0) text.insert(0, u"+");
    if (rightToLeft) {
        MoveToEnd(text, u"-");
        MoveToEnd(text, u"+");
    }
    return text;
}

double LatLonValue(StringView text, const LatLonSettings& settings, const NumericSettings& number) {
    String plain(Trim(text));
    // The "s" of a suffix such as "sec" names no hemisphere.
    const std::size_t suffix = number.suffix.empty() ? String::npos : plain.find(u' ' + number.suffix);
    if (suffix != String::npos) plain.erase(suffix, 1 + number.suffix.size());
    if (VEMOLocale::IsCoordinateRightToLeft()) plain = FromRightToLeft(plain, settings.marks);
    const auto holds = [&](StringId letter) { return FindNoCase(plain, LoadString(letter)) != String::npos; };

    StringView rest = plain;
    const StringView degreesText = TakePart(rest, settings.marks.degree);
    const double degrees = StringToValue(degreesText);
    double magnitude = std::abs(degrees) + StringToValue(TakePart(rest, settings.marks.minute)) / 60;
    if (!settings.showDecimalMinutes) magnitude += StringToValue(rest) / 3600;

    const bool minus = degrees < 0 || degreesText.starts_with(u'-') || degreesText.starts_with(u'\u2212');
    const bool letter =
        settings.showDirections && ((settings.isLatitude && holds(StringId::South)) || holds(StringId::West));
    return minus != letter ? -magnitude : magnitude;
}

}  // namespace vemo
