// Dates as text. docs/formats.md describes the patterns.
#pragma once

#include "calendars/date_time_culture.h"

namespace vemo::DateTimeSupport {

struct FormatOptions {
    bool timeOnly = false;
    bool showMs = false;

    bool operator==(const FormatOptions&) const = default;
};

/// Empty for a value outside the calendar's range, unless only the time is asked for.
String FormatDateTime(const DateTimeCulture& culture, DateTimeValue value, StringView pattern, FormatOptions options);

/// The same in `text`, whose memory is used again.
void FormatDateTime(const DateTimeCulture& culture, DateTimeValue value, StringView pattern, FormatOptions options,
                    String& text);

/// The short date, the time with milliseconds, and the offset from UTC.
String FormatDateTimeAndOffset(const DateTimeCulture& culture, DateTimeValue value);

}  // namespace vemo::DateTimeSupport
