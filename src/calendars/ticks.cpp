#include "calendars/ticks.h"

namespace vemo::DateTimeSupport {
namespace {

constexpr int kDaysPerYear = 365;
constexpr int kDaysPer4Years = 1'461;
constexpr int kDaysPer100Years = 36'524;
constexpr int kDaysPer400Years = 146'097;
constexpr LONGLONG kMillisecondsPerDay = kTicksPerDay / kTicksPerMillisecond;
constexpr LONGLONG kOleOrigin = DateToTicks(1899, 12, 30);

__extension__ using Wide = __int128;

DateTimeValue Clamped(Wide ticks) noexcept { return {static_cast<ULONGLONG>(std::clamp<Wide>(ticks, 0, kMaxTicks))}; }

}  // namespace

DateTimeValue TicksFromParts(const DateTimeParts& parts) noexcept {
    LONGLONG ticks = DateToTicks(parts.year, parts.month, parts.day) + parts.millisecond * kTicksPerMillisecond;
    if (parts.HasValidTime()) ticks += ((parts.hour * 60 + parts.minute) * 60 + parts.second) * kTicksPerSecond;
    return {std::max<LONGLONG>(ticks, 0)};
}

DateTimeValue ClampedTicks(LONGLONG dayNumber, LONGLONG ticks) noexcept {
    return Clamped(Wide{dayNumber} * kTicksPerDay + ticks);
}

DateTimeValue ClampedTicks(LONGLONG dayNumber, const DateTimeParts& parts) noexcept {
    const Wide seconds = ((Wide{dayNumber} * 24 + parts.hour) * 60 + parts.minute) * 60 + parts.second;
    return Clamped((seconds * 1000 + parts.millisecond) * kTicksPerMillisecond);
}

CalendarDate GetDateParts(TickValue ticks) noexcept {
    int days = ticks.DayNumber();
    const int cycles = days / kDaysPer400Years;
    days -= cycles * kDaysPer400Years;
    // The last century of a cycle and the last year of four are a day longer than the others.
    const int centuries = std::min(days / kDaysPer100Years, 3);
    days -= centuries * kDaysPer100Years;
    const int fours = days / kDaysPer4Years;
    days -= fours * kDaysPer4Years;
    const int years = std::min(days / kDaysPerYear, 3);
    days -= years * kDaysPerYear;
    const bool leap = years == 3 && (fours != 24 || centuries == 3);
    return DateInYear(SolarMonths(leap), cycles * 400 + centuries * 100 + fours * 4 + years + 1, days);
}

SYSTEMTIME TicksToSystemTime(TickValue ticks) noexcept {
    const CalendarDate date = GetDateParts(ticks);
    return {WORD(date.year),    WORD(date.month),     WORD(ticks.DayOfWeek()), WORD(date.day),
            WORD(ticks.Hour()), WORD(ticks.Minute()), WORD(ticks.Second()),    WORD(ticks.Millisecond())};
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

DATE TicksToOADate(TickValue ticks) noexcept {
    LONGLONG milliseconds = (ticks < kTicksPerDay ? ticks.TimeOfDay() : ticks - kOleOrigin) / kTicksPerMillisecond;
    if (const LONGLONG rest = milliseconds % kMillisecondsPerDay; rest < 0)
        milliseconds -= 2 * (kMillisecondsPerDay + rest);
    return static_cast<double>(milliseconds) / kMillisecondsPerDay;
}

}  // namespace vemo::DateTimeSupport
