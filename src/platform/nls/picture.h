// Writes Gregorian dates and times of day by picture: runs of y, M, d, g, h, H, m, s and t, and text in single quotes.
#pragma once

#include <optional>

#include "platform/nls/locale.h"

namespace vemo {

/// Only the fields that the picture shows are read, and they must be in range; a day's name is that of `wDayOfWeek`.
VEMO_PLATFORM_SERVICE String FormatByPicture(const Locale& locale, const SYSTEMTIME& time, StringView picture);

inline String FormatShortDate(const Locale& locale, const SYSTEMTIME& time) {
    return FormatByPicture(locale, time, locale.Dates().shortDate);
}

inline String FormatTime(const Locale& locale, const SYSTEMTIME& time) {
    return FormatByPicture(locale, time, locale.Times().picture);
}

/// The length of the run of `letter` that starts at `start`.
constexpr std::size_t CountRepeatedChar(StringView text, std::size_t start, char16_t letter) noexcept {
    return start < text.size() ? std::min(text.find_first_not_of(letter, start), text.size()) - start : 0;
}

/// Whether the month at `start` takes its genitive name: the nearest run of "d" on either side is a day's number.
VEMO_PLATFORM_SERVICE bool IsNextToDayNumber(StringView picture, std::size_t start) noexcept;

/// Appends Latin digits, after as many zeros as make them `width` long.
inline void AppendDigits(String& text, ULONG number, std::size_t width) {
    std::array<char16_t, 10> digits;
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + number % 10);
    } while ((number /= 10) != 0);
    for (; width > count; --width) text += u'0';
    while (count > 0) text += digits[--count];
}

/// The number that h, H, m or s stands for, and nothing for t.
constexpr std::optional<ULONG> TimeFieldNumber(const SYSTEMTIME& time, char16_t letter) noexcept {
    switch (letter) {
        case u'h': return (time.wHour + 11) % 12 + 1;
        case u'H': return time.wHour;
        case u'm': return time.wMinute;
        case u's': return time.wSecond;
        default: return std::nullopt;
    }
}

/// The digits that a number of a run of `count` letters has at least.
constexpr std::size_t TimeFieldWidth(std::size_t count) noexcept { return std::min<std::size_t>(count, 2); }

/// Appends what a run of `count` times h, H, m, s or t stands for.
VEMO_PLATFORM_SERVICE void AppendTimeField(String& text, const TimeTexts& texts, const SYSTEMTIME& time,
                                           char16_t letter, std::size_t count);

}  // namespace vemo
