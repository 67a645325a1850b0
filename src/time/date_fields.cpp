#include "time/date_fields.h"

#include <array>
#include <utility>

#include "platform/automation/ole_date.h"
#include "vemo/platform/automation.h"

namespace vemo {
namespace {

constexpr int kLastJulianYear = 1582;
constexpr LONG kFirstDayNumber = -32'044;  // -4801-03-01, where the day-number formulas begin.
constexpr LONGLONG kDaysIn400Years = 146'097;
constexpr LONGLONG kDaysIn4Years = 1'461;

constexpr bool IsBetween(LONGLONG value, LONGLONG first, LONGLONG last) noexcept {
    return value >= first && value <= last;
}

/// 0 outside the years that an OLE date can hold.
int WeekdayOfFirst(SHORT year, USHORT month) noexcept {
    SYSTEMTIME first{static_cast<WORD>(year), month, 0, 1, 0, 0, 0, 0};
    DATE date = 0;
    return SystemTimeToVariantTime(&first, &date) && VariantTimeToSystemTime(date, &first) ? first.wDayOfWeek + 1 : 0;
}

/// Truncation puts the days before the first whole week into week 1, like that week itself: hosts' reports number
/// weeks so.
int WeekOf(int day, int weekdayOfFirst, int firstDayOfWeek) noexcept {
    return (weekdayOfFirst - 1 + day - firstDayOfWeek) / 7 + 1;
}

}  // namespace

int DaysInMonth(LONGLONG year, LONGLONG month) noexcept {
    constexpr std::array kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (!IsBetween(month, 1, 12)) return 0;
    const bool leapDay = month == 2 && (year > kLastJulianYear ? HasGregorianLeapDay(year) : year % 4 == 0);
    return kDays[month - 1] + (leapDay ? 1 : 0);
}

std::optional<_WKSDateTime> LooseFields::Validated() const noexcept {
    if (year == 0 || !std::in_range<SHORT>(year)) return std::nullopt;
    if (!IsBetween(hour, 0, 23) || !IsBetween(minute, 0, 59) || !IsBetween(second, 0, 59) ||
        nanosecond > kLastNanosecond)
        return std::nullopt;
    // Day numbers have their leap days in the years -1, -5 and so on.
    const bool earlyLeapDay = year < 0 && month == 2 && day == 29 && HasGregorianLeapDay(year + 1);
    if (!earlyLeapDay && !IsBetween(day, 1, DaysInMonth(year, month))) return std::nullopt;
    return _WKSDateTime{SHORT(year),    USHORT(month),  USHORT(day), USHORT(hour),
                        USHORT(minute), USHORT(second), nanosecond};
}

LONG JulianDayNumber(const _WKSDateTime& time) noexcept {
    // Years begin in March here, so that the leap day comes last.
    const int beforeMarch = (14 - time.month) / 12;
    const int year = time.year + (time.year < 1 ? 4801 : 4800) - beforeMarch;
    const int month = time.month + 12 * beforeMarch - 3;
    return time.day + (153 * month + 2) / 5 + 365 * year + year / 4 - year / 100 + year / 400 + kFirstDayNumber - 1;
}

bool SetJulianDayNumber(_WKSDateTime& time, Nanoseconds day) noexcept {
    if (day < kFirstDayNumber || day > INT32_MAX) return false;
    const LONGLONG days = static_cast<LONGLONG>(day) - kFirstDayNumber;
    const LONGLONG century = (4 * days + 3) / kDaysIn400Years;
    const LONGLONG dayOfCentury = days - kDaysIn400Years * century / 4;
    const LONGLONG yearOfCentury = (4 * dayOfCentury + 3) / kDaysIn4Years;
    const LONGLONG dayOfYear = dayOfCentury - kDaysIn4Years * yearOfCentury / 4;
    const LONGLONG sinceMarch = (5 * dayOfYear + 2) / 153;
    const LONGLONG astronomicalYear = 100 * century + yearOfCentury - 4800 + sinceMarch / 10;
    if (astronomicalYear > INT16_MAX) return false;

    time.year = static_cast<SHORT>(astronomicalYear < 1 ? astronomicalYear - 1 : astronomicalYear);
    time.month = static_cast<USHORT>((sinceMarch + 2) % 12 + 1);
    time.day = static_cast<USHORT>(dayOfYear - (153 * sinceMarch + 2) / 5 + 1);
    return true;
}

LONGLONG TimeOfDay(const _WKSDateTime& time) noexcept {
    return ((time.hour * 60LL + time.minute) * 60 + time.second) * kNanosecondsPerSecond + time.nanosecond;
}

void SetTimeOfDay(_WKSDateTime& time, LONGLONG nanoseconds) noexcept {
    time.hour = static_cast<USHORT>(nanoseconds / kNanosecondsPerHour);
    time.minute = static_cast<USHORT>(nanoseconds / kNanosecondsPerMinute % 60);
    time.second = static_cast<USHORT>(nanoseconds / kNanosecondsPerSecond % 60);
    time.nanosecond = static_cast<ULONG>(nanoseconds % kNanosecondsPerSecond);
}

std::optional<_WKSDateTime> AddTimeSpan(_WKSDateTime time, Nanoseconds span) noexcept {
    const Nanoseconds sinceMidnight = TimeOfDay(time) + span;
    Nanoseconds days = sinceMidnight / kNanosecondsPerDay;
    if (days * kNanosecondsPerDay > sinceMidnight) --days;
    if (days != 0 && !SetJulianDayNumber(time, JulianDayNumber(time) + days)) return std::nullopt;
    SetTimeOfDay(time, static_cast<LONGLONG>(sinceMidnight - days * kNanosecondsPerDay));
    return time;
}

std::optional<_WKSDateTime> AddWholeMonths(const _WKSDateTime& time, LONGLONG months, MonthRules rules,
                                           bool& dayAdjusted) noexcept {
    LooseFields moved = LooseFields::Of(time);
    const LONGLONG sinceJanuary = time.month - 1 + months;
    moved.month = (sinceJanuary % 12 + 12) % 12 + 1;
    moved.year += (sinceJanuary - (moved.month - 1)) / 12;
    if (moved.year == 0 || moved.year * time.year < 0) moved.year += SignOf(months);  // There is no year 0.

    const int lastDay = DaysInMonth(moved.year, moved.month);
    if (rules.keepEndOfMonth && time.day == DaysInMonth(time.year, time.month)) {
        moved.day = lastDay;
    } else if (time.day > lastDay) {
        dayAdjusted = true;
        moved.day = rules.spillIntoNextMonth ? time.day - lastDay : lastDay;
        if (rules.spillIntoNextMonth) ++moved.month;  // December lacks no day.
    }
    return moved.Validated();
}

int DayOfYear(const _WKSDateTime& time) noexcept {
    int day = time.day;
    for (int month = 1; month < std::min<int>(time.month, 13); ++month) day += DaysInMonth(time.year, month);
    return day;
}

int WeekOfMonth(const _WKSDateTime& time, int firstDayOfWeek) noexcept {
    return WeekOf(time.day, WeekdayOfFirst(time.year, time.month), firstDayOfWeek);
}

int WeekOfYear(const _WKSDateTime& time, int firstDayOfWeek) noexcept {
    return WeekOf(DayOfYear(time), WeekdayOfFirst(time.year, 1), firstDayOfWeek);
}

SYSTEMTIME SystemTimeOf(const _WKSDateTime& time) noexcept {
    const LONGLONG milliseconds = (time.nanosecond + kNanosecondsPerMillisecond / 2) / kNanosecondsPerMillisecond;
    return {WORD(time.year), time.month,  0,           time.day,
            time.hour,       time.minute, time.second, WORD(std::min<LONGLONG>(milliseconds, 999))};
}

_WKSDateTime FieldsOf(const SYSTEMTIME& time) noexcept {
    return {SHORT(time.wYear),
            time.wMonth,
            time.wDay,
            time.wHour,
            time.wMinute,
            time.wSecond,
            ULONG(time.wMilliseconds * kNanosecondsPerMillisecond)};
}

}  // namespace vemo
