#include "calendars/ticks.h"

namespace vemo::DateTimeSupport {
namespace {

constexpr LONGLONG kMillisecondsPerDay = kTicksPerDay / kTicksPerMillisecond;
constexpr LONGLONG kOleOrigin = DateToTicks(1899, 12, 30);

__extension__ using Wide = __int128;

DateTimeValue Clamped(Wide ticks) noexcept { return {static_cast<ULONGLONG>(std::clamp<Wide>(ticks, 0, kMaxTicks))}; }

}  // namespace

DateTimeValue ClampedTicks(LONGLONG dayNumber, LONGLONG ticks) noexcept {
    return Clamped(Wide{dayNumber} * kTicksPerDay + ticks);
}

DateTimeValue ClampedTicks(LONGLONG dayNumber, const DateTimeParts& parts) noexcept {
    const Wide seconds = ((Wide{dayNumber} * 24 + parts.hour) * 60 + parts.minute) * 60 + parts.second;
    return Clamped((seconds * 1000 + parts.millisecond) * kTicksPerMillisecond);
}

SYSTEMTIME TicksToSystemTime(TickValue ticks) noexcept {
    const CalendarDate date = GetDateParts(ticks);
    // A day's milliseconds fit in 32 bits, where dividing is cheaper.
    const auto milliseconds = static_cast<std::uint32_t>(ticks.TimeOfDay() / kTicksPerMillisecond);
    const std::uint32_t seconds = milliseconds / 1000;
    return {WORD(date.year),      WORD(date.month),        WORD(ticks.DayOfWeek()), WORD(date.day),
            WORD(seconds / 3600), WORD(seconds / 60 % 60), WORD(seconds % 60),      WORD(milliseconds % 1000)};
}

TickValue OADateToTicks(DATE date) noexcept {
    constexpr double kBeyondAllTicks = 4e6;
    if (!(date > -kBeyondAllTicks)) return 0;
    if (date > kBeyondAllTicks) return kMaxTicks;
    auto milliseconds = static_cast<LONGLONG>(date * kMillisecondsPerDay + (date >= 0 ? 0.5 : -0.5));
    // The fraction of a negative date counts forward from the start of its day.
    if (milliseconds < 0) milliseconds -= 2 * (milliseconds % kMillisecondsPerDay);
    return std::clamp<LONGLONG>(milliseconds * kTicksPerMillisecond + kOleOrigin, 0, kMaxTicks);
}

// Ticks within 0001-01-01 are a time of day on OLE day 0: hosts make a time-only value from year 1 that way.
DATE TicksToOADate(TickValue ticks) noexcept {
    LONGLONG milliseconds = (ticks < kTicksPerDay ? ticks.TimeOfDay() : ticks - kOleOrigin) / kTicksPerMillisecond;
    if (const LONGLONG rest = milliseconds % kMillisecondsPerDay; rest < 0)
        milliseconds -= 2 * (kMillisecondsPerDay + rest);
    return static_cast<double>(milliseconds) / kMillisecondsPerDay;
}

}  // namespace vemo::DateTimeSupport
