#include "calendars/hebrew_calendar.h"

namespace vemo::DateTimeSupport {
namespace {

constexpr int kYearsBeforeGregorian = 3760;  // As on January 1.
constexpr int kFirstYear = 5343;
constexpr int kYearCount = 658;
constexpr int kAdar = 6;
constexpr int kAdarII = 7;

constexpr bool IsLeap(LONGLONG year) noexcept { return (7 * year + 1) % 19 < 7; }

/// Nineteen years have 235 months.
constexpr LONGLONG MonthsBefore(LONGLONG year) noexcept { return FloorDivide(235 * year - 234, 19); }
constexpr LONGLONG YearOfMonth(LONGLONG monthsBefore) noexcept { return FloorDivide(19 * monthsBefore + 252, 235); }

/// Days from the epoch to the mean conjunction of Tishri, put off when that is after noon, and again when the day is
/// a Sunday, Wednesday or Friday.
constexpr LONGLONG DaysToConjunction(int year) noexcept {
    constexpr LONGLONG kPartsPerDay = 25'920;
    constexpr LONGLONG kPartsPerMonth = 29 * kPartsPerDay + 13'753;
    constexpr LONGLONG kFirstConjunctionFromNoon = 12'084;
    const LONGLONG days = (kFirstConjunctionFromNoon + MonthsBefore(year) * kPartsPerMonth) / kPartsPerDay;
    return 3 * (days + 1) % 7 < 3 ? days + 1 : days;
}

/// The last two postponements keep years from having 356 or 382 days.
constexpr LONGLONG NewYearDay(int year) noexcept {
    constexpr LONGLONG kEpochDayNumber = -1'373'428;
    const LONGLONG days = DaysToConjunction(year);
    const int delay = DaysToConjunction(year + 1) - days == 356 ? 2 : days - DaysToConjunction(year - 1) == 382 ? 1 : 0;
    return kEpochDayNumber + days + delay;
}

struct Year {
    std::int16_t length;
    std::int16_t daysBeforeJanuary;

    /// For a month from 1 to 13; that one has no days in a common year.
    constexpr int DaysInMonth(int month) const noexcept {
        if (month == 2) return length % 10 == 5 ? 30 : 29;
        if (month == 3) return length % 10 == 3 ? 29 : 30;
        const bool leap = length > 355;
        if (month == 13 && !leap) return 0;
        return leap && month >= kAdar ? 30 - month % 2 : 29 + month % 2;
    }

    /// For any month: those after the thirteenth are as long as it is.
    constexpr LONGLONG DaysBefore(int month) const noexcept {
        LONGLONG days = month > 13 ? LONGLONG{month - 13} * DaysInMonth(13) : 0;
        for (int earlier = 1; earlier < std::min(month, 13); ++earlier) days += DaysInMonth(earlier);
        return days;
    }
};

constexpr auto kYears = [] {
    std::array<Year, kYearCount> years{};
    for (int year = kFirstYear; Year & row : years) {
        const LONGLONG start = NewYearDay(year);
        row.length = static_cast<std::int16_t>(NewYearDay(year + 1) - start);
        row.daysBeforeJanuary =
            static_cast<std::int16_t>(GregorianDayNumber(year - kYearsBeforeGregorian, 1, 1) - start);
        ++year;
    }
    return years;
}();

constexpr const Year& Row(int year) noexcept {
    return kYears[std::clamp(year, kFirstYear, kFirstYear + kYearCount - 1) - kFirstYear];
}

}  // namespace

CalendarDate HebrewCalendar::Split(TickValue ticks) const noexcept {
    const CalendarDate gregorian = GetDateParts(ticks);
    int year = gregorian.year + kYearsBeforeGregorian;
    int dayOfYear = Row(year).daysBeforeJanuary + gregorian.dayOfYear;
    if (dayOfYear > Row(year).length) dayOfYear -= Row(year++).length;

    const Year& row = Row(year);
    CalendarDate date{year, 1, dayOfYear, dayOfYear};
    while (date.day > row.DaysInMonth(date.month)) date.day -= row.DaysInMonth(date.month++);
    return date;
}

CalendarDate HebrewCalendar::GetDate(TickValue ticks) const noexcept {
    if (IsValidTicks(ticks)) return Split(ticks);
    CalendarDate date = GetDateParts(ticks);
    date.year = Split(ticks).year;
    return date;
}

DateTimeValue HebrewCalendar::ToDateTimeOfEra(const DateTimeParts& parts, int) const noexcept {
    const Year& row = Row(parts.year);
    const int gregorianYear = Saturate(LONGLONG{parts.year} - kYearsBeforeGregorian);
    const LONGLONG daysFromJanuary = row.DaysBefore(parts.month) + parts.day - 1 - row.daysBeforeJanuary;
    if (daysFromJanuary == 0)
        return TicksFromParts({gregorianYear, 1, 1, parts.hour, parts.minute, parts.second, parts.millisecond});
    return ClampedTicks(DateToTicks(gregorianYear, 1, 1) / kTicksPerDay + daysFromJanuary, parts);
}

DateTimeValue HebrewCalendar::InMonth(int year, int month, int day, LONGLONG timeOfDay) const noexcept {
    const TickValue midnight = ToDateTime({year, month, std::min(day, GetDaysInMonth(year, month))}).Ticks;
    return ClampedTicks(0, midnight + timeOfDay);
}

DateTimeValue HebrewCalendar::AddMonths(TickValue ticks, int months) const noexcept {
    const CalendarDate date = Split(ticks);
    const LONGLONG monthsBefore = MonthsBefore(date.year) + date.month - 1 + months;
    const auto year = static_cast<int>(YearOfMonth(monthsBefore));
    return InMonth(year, static_cast<int>(monthsBefore - MonthsBefore(year)) + 1, date.day, ticks.TimeOfDay());
}

DateTimeValue HebrewCalendar::AddYears(TickValue ticks, int years) const noexcept {
    const CalendarDate date = Split(ticks);
    const int year = Saturate(LONGLONG{date.year} + years);
    return InMonth(year, std::min(date.month, GetMonthsInYear(year)), date.day, ticks.TimeOfDay());
}

int HebrewCalendar::GetDaysInMonthOfEra(int year, int month, int) const noexcept {
    return Row(year).DaysInMonth(month >= 1 && month <= GetMonthsInYear(year) ? month : 1);
}

int HebrewCalendar::GetDaysInYearOfEra(int year, int) const noexcept { return Row(year).length; }

int HebrewCalendar::GetMonthsInYearOfEra(int year, int) const noexcept { return IsLeap(year) ? 13 : 12; }

bool HebrewCalendar::IsLeapDayOfEra(int year, int month, int day, int) const noexcept {
    return IsLeap(year) && (month == kAdarII || (month == kAdar && day == 30));
}

bool HebrewCalendar::IsLeapYearOfEra(int year, int) const noexcept { return IsLeap(year); }

int HebrewCalendar::GetLeapMonthOfEra(int year, int) const noexcept { return IsLeap(year) ? kAdarII : 0; }

String FormatHebrewNumber(int number) {
    constexpr StringView kUnits = u"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\u05D6\u05D7\u05D8";
    constexpr StringView kTens = u"\u05D9\u05DB\u05DC\u05DE\u05E0\u05E1\u05E2\u05E4\u05E6";
    constexpr StringView kHundreds = u"\u05E7\u05E8\u05E9\u05EA";

    number = number > 5000 ? number - 5000 : std::max(number, 0);
    String text(number / 400, kHundreds.back());
    if (const int hundreds = number % 400 / 100) text += kHundreds[hundreds - 1];
    number %= 100;
    if (number == 15 || number == 16) {
        // Ten with five or six would spell the divine name, so they are nine with six or seven.
        text += {kUnits.back(), kUnits[number - 10]};
    } else {
        if (number >= 10) text += kTens[number / 10 - 1];
        if (number % 10 != 0) text += kUnits[number % 10 - 1];
    }
    // The ASCII quotation mark and apostrophe, not gershayim and geresh: stored texts and hosts' parsers use them.
    return text.size() >= 2 ? text.insert(text.size() - 1, 1, u'"') : text + u'\'';
}

}  // namespace vemo::DateTimeSupport
