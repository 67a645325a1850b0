/*
 * Checks calendar conversions from several sides: consistency over whole ranges, tables of known
 * dates, ICU and the standard library as peers, and invalid or extreme arguments. Many tests get a
 * calendar from GetCalendarForId, turn a Gregorian Day into ticks and compare the calendar's own
 * date with an expected Day through DayIn. kRanges feeds both the consistency walk and the extreme
 * arguments. Two tests write registry values and then build calendars from them, so there the
 * write has to come before the construction.
 */
#include <gtest/gtest.h>
#include <unicode/ucal.h>

#include <chrono>
#include <climits>
#include <cmath>

#include "calendars/era_calendars.h"
#include "calendars/hebrew_calendar.h"
#include "calendars/hijri_calendar.h"
#include "calendars/lunisolar_calendars.h"
#include "calendars/registry_text.h"
#include "vemo/platform/registry.h"

namespace vemo::test {
namespace {

using namespace DateTimeSupport;

// Carries no era and no calendar of its own: the same type holds Gregorian inputs and the dates
// expected from other calendars.
struct Day {
    int year;
    int month;
    int day;

    bool operator==(const Day&) const = default;
    // Reads the fields as a Gregorian date. A Day in another calendar has to go through that
    // calendar's ToDateTime instead: {5785, 1, 1} in the Hebrew calendar is 2024-10-03.
    LONGLONG Ticks() const { return DateToTicks(year, month, day); }
};

std::ostream& operator<<(std::ostream& out, const Day& d) { return out << d.year << '-' << d.month << '-' << d.day; }

// Drops the era and the day of the year, so two equal results can still lie in different eras.
Day DayIn(const ICalendar& calendar, TickValue ticks) {
    const CalendarDate date = calendar.GetDate(ticks);
    return {date.year, date.month, date.day};
}

// Both ends are Gregorian days and belong to the range. A row without a last day runs to
// 9999-12-31.
struct Range {
    CALID id;
    Day first;
    Day last = {9999, 12, 31};
};

// The bounds must match the calendars to the day, so extending a calendar means changing its row
// here too.
constexpr Range kRanges[] = {
    {CAL_GREGORIAN, {1, 1, 1}},
    {CAL_JAPAN, {1868, 9, 8}},
    {CAL_TAIWAN, {1912, 1, 1}},
    {CAL_KOREA, {1, 1, 1}},
    {CAL_HIJRI, {622, 7, 18}},
    {CAL_THAI, {1, 1, 1}},
    {CAL_HEBREW, {1583, 1, 1}, {2239, 9, 29}},
    {CAL_JULIAN, {1, 1, 1}},
    {CAL_JAPANESE_LUNISOLAR, {1960, 1, 28}, {2050, 1, 22}},
    {CAL_CHINESE_LUNISOLAR, {1901, 2, 19}, {2101, 1, 28}},
    {CAL_KOREAN_LUNISOLAR, {918, 2, 19}, {2051, 2, 10}},
    {CAL_TAIWAN_LUNISOLAR, {1912, 2, 18}, {2051, 2, 10}},
    {CAL_PERSIAN, {622, 3, 22}},
    {CAL_UMALQURA, {1900, 4, 30}, {2077, 11, 16}},
};

/// Whether a day converts back to itself, and the next day's date follows from the lengths of its month and year.
bool IsConsistent(const ICalendar& calendar, LONGLONG ticks) {
    const CalendarDate date = calendar.GetDate(ticks);
    const int era = calendar.GetEra(ticks);
    if (date.year == 0) return true;  // The weeks between the start of a Japanese era and the lunar new year.
    // The era goes back in with the date because year numbers repeat: CAL_JAPAN has a year 1 in
    // more than one era.
    if (calendar.ToDateTimeOfEra({date.year, date.month, date.day}, era).Ticks != ticks) return false;
    if (!calendar.IsValidDay(date.year, date.month, date.day, era)) return false;
    // The last supported day has no successor, so the checks above are all that it has to pass.
    if (!calendar.IsValidTicks(ticks + kTicksPerDay)) return true;

    const CalendarDate next = calendar.GetDate(ticks + kTicksPerDay);
    // Within a month, and from month to month, the year is left out of the comparison because an
    // era can begin in mid-month: in CAL_JAPAN 64-1-7 is followed by 1-1-8, while the day of the
    // year still goes from 7 to 8.
    if (date.day < calendar.GetDaysInMonthOfEra(date.year, date.month, era))
        return next.day == date.day + 1 && next.month == date.month && next.dayOfYear == date.dayOfYear + 1;
    if (date.month < calendar.GetMonthsInYearOfEra(date.year, era))
        return next.day == 1 && next.month == date.month + 1 && next.dayOfYear == date.dayOfYear + 1;
    // What is left is the last day of a year. Its day of the year must equal the year's length,
    // and the year must be leap exactly if that length passes the common one: 366 is more than
    // 365, and in a lunar calendar 355 is more than 354.
    return next.day == 1 && next.month == 1 && next.dayOfYear == 1 && next.year == date.year + 1 &&
           date.dayOfYear == calendar.GetDaysInYearOfEra(date.year, era) &&
           calendar.IsLeapYearOfEra(date.year, era) ==
               (date.dayOfYear > (calendar.get_CalendarKind() == CalendarKind::Lunar ? 354 : 365));
}

TEST(Calendars, ConvertBothWaysOverTheirWholeRange) {
    for (const auto& [id, first, last] : kRanges) {
        const ICalendar& calendar = GetCalendarForId(id);
        EXPECT_EQ(calendar.get_ID(), id);
        // The lower bound is midnight of the first day and the upper one the last tick of the last
        // day. A mismatch stops the test before it walks over days that the calendar may not have.
        ASSERT_EQ(calendar.get_MinSupportedDateTime(), first.Ticks()) << id;
        ASSERT_EQ(calendar.get_MaxSupportedDateTime(), last.Ticks() + kTicksPerDay - 1) << id;
        // Ranges that reach kLastYear are sampled every 11 days, the shorter ones day by day.
        const int step = last.year == kLastYear ? 11 : 1;
        for (LONGLONG ticks = first.Ticks(); ticks <= last.Ticks(); ticks += step * kTicksPerDay)
            ASSERT_TRUE(IsConsistent(calendar, ticks)) << id << ' ' << DayIn(GregorianCalendar(), ticks);
        // A step of 11 can jump over the last day, so it gets a check of its own.
        EXPECT_TRUE(IsConsistent(calendar, last.Ticks())) << id;
    }
    // An identifier that belongs to no calendar gives the Gregorian one.
    EXPECT_EQ(GetCalendarForId(CALID{99}).get_ID(), CAL_GREGORIAN);
}

TEST(Calendars, KnownDates) {
    // A row holds the calendar, a Gregorian day and the same day in that calendar. Taiwan's 1911
    // lies before its first era year and keeps its number. The Japanese lunisolar year 0 is the
    // stretch between the era's start on 1989-01-08 and the next lunar new year.
    const std::tuple<CALID, Day, Day> cases[] = {
        {CAL_TAIWAN, {2024, 5, 1}, {113, 5, 1}},
        {CAL_TAIWAN, {1911, 5, 1}, {1911, 5, 1}},
        {CAL_THAI, {2024, 1, 1}, {2567, 1, 1}},
        {CAL_KOREA, {1, 1, 1}, {2334, 1, 1}},
        {CAL_JAPAN, {1989, 1, 7}, {64, 1, 7}},
        {CAL_JAPAN, {1989, 1, 8}, {1, 1, 8}},
        {CAL_JAPAN, {2024, 5, 1}, {6, 5, 1}},
        {CAL_JULIAN, {1, 1, 1}, {1, 1, 3}},
        {CAL_JULIAN, {1582, 10, 15}, {1582, 10, 5}},
        {CAL_JULIAN, {2000, 1, 1}, {1999, 12, 19}},
        {CAL_HEBREW, {1583, 1, 1}, {5343, 4, 7}},
        {CAL_HEBREW, {1585, 1, 1}, {5345, 5, 1}},
        {CAL_HEBREW, {2024, 10, 3}, {5785, 1, 1}},
        {CAL_HEBREW, {2239, 9, 29}, {5999, 13, 29}},
        {CAL_HIJRI, {622, 7, 18}, {1, 1, 1}},
        {CAL_UMALQURA, {1900, 4, 30}, {1318, 1, 1}},
        {CAL_UMALQURA, {2024, 1, 1}, {1445, 6, 19}},
        {CAL_UMALQURA, {2077, 11, 16}, {1500, 12, 30}},
        {CAL_PERSIAN, {622, 3, 22}, {1, 1, 1}},
        {CAL_PERSIAN, {2025, 3, 20}, {1403, 12, 30}},
        {CAL_PERSIAN, {9999, 12, 31}, {9378, 10, 13}},
        {CAL_CHINESE_LUNISOLAR, {2023, 3, 22}, {2023, 3, 1}},
        {CAL_CHINESE_LUNISOLAR, {2024, 2, 9}, {2023, 13, 30}},
        {CAL_TAIWAN_LUNISOLAR, {2024, 2, 10}, {113, 1, 1}},
        {CAL_KOREAN_LUNISOLAR, {920, 1, 29}, {920, 1, 1}},
        {CAL_JAPANESE_LUNISOLAR, {1989, 1, 10}, {0, 12, 3}},
    };
    // The shift binds tighter than the bitwise or, so this sets the top two bits of the 64-bit
    // value. They are not part of the tick count, and the date must come out as if they were
    // clear.
    for (const auto& [id, gregorian, expected] : cases)
        EXPECT_EQ(DayIn(GetCalendarForId(id), gregorian.Ticks() | 3ULL << 62), expected) << id;
    // The sexagenary year changes with the lunar new year, not on January 1: 2024-02-09 still
    // belongs to lunar 2023, the 40th of the cycle, and the next day opens the 41st.
    EXPECT_EQ(ChineseLunisolarCalendar().GetSexagenaryYear(DateToTicks(2024, 2, 9)), 40);
    EXPECT_EQ(ChineseLunisolarCalendar().GetSexagenaryYear(DateToTicks(2024, 2, 10)), 41);
}

/// Over the years in which ICU is a guide.
TEST(Calendars, AgreeWithIcu) {
    // The two numbers are Gregorian years, and the second is the first year no longer compared.
    const std::tuple<CALID, const char*, int, int> cases[] = {
        {CAL_GREGORIAN, "@calendar=gregorian", 1600, 2401},       {CAL_HEBREW, "@calendar=hebrew", 1802, 2044},
        {CAL_HIJRI, "@calendar=islamic-tbla", 623, 2100},         {CAL_PERSIAN, "@calendar=persian", 1800, 2120},
        {CAL_UMALQURA, "@calendar=islamic-umalqura", 2000, 2028}, {CAL_KOREAN_LUNISOLAR, "@calendar=dangi", 1990, 2016},
    };
    for (const auto& [id, type, from, to] : cases) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::LocalUCalendarPointer peer(ucal_open(u"UTC", -1, type, UCAL_DEFAULT, &status));
        // A step of 23 days lands on different days of the month and of the year as the walk goes
        // on.
        for (LONGLONG ticks = DateToTicks(from, 1, 1); ticks < DateToTicks(to, 1, 1); ticks += 23 * kTicksPerDay) {
            // ICU counts milliseconds from 1970 as a double, so the ticks are rebased first.
            // Earlier days give negative numbers.
            ucal_setMillis(peer.getAlias(), double(ticks - DateToTicks(1970, 1, 1)) / kTicksPerMillisecond, &status);
            const CalendarDate date = GetCalendarForId(id).GetDate(ticks);
            // Months are not compared: ICU counts them from 0 and marks a leap month in a separate
            // field, while here a leap month takes a number of its own.
            ASSERT_EQ(date.day, ucal_get(peer.getAlias(), UCAL_DATE, &status)) << type << ' ' << date.year;
            ASSERT_EQ(date.dayOfYear, ucal_get(peer.getAlias(), UCAL_DAY_OF_YEAR, &status)) << type << ' ' << date.year;
        }
    }
}

TEST(Calendars, AddMonthsAndYears) {
    // Both days are in the calendar's own numbering. A row sets either months or years and leaves
    // the other at 0.
    struct Case {
        CALID id;
        Day from;
        int months;
        int years;
        Day expected;
    };
    // Month counts follow the real length of the years. From Hebrew 5786-1-1, 12 months back is
    // 5785-1-1 and the 13th is month 13 of leap year 5784; 236 months are one month to 5761-1-1
    // plus the 235 of a 19-year cycle. A day past the end of its new month is cut to the last one.
    // When month 13 is missing from the target year, the Hebrew calendar keeps the day in month
    // 12, but the Chinese one goes to that month's last day.
    constexpr Case kCases[] = {
        {CAL_GREGORIAN, {2024, 1, 31}, 1, 0, {2024, 2, 29}},
        {CAL_GREGORIAN, {2024, 1, 1}, -13, 0, {2022, 12, 1}},
        {CAL_GREGORIAN, {2024, 2, 29}, 0, 1, {2025, 2, 28}},
        {CAL_JULIAN, {1900, 1, 31}, 1, 0, {1900, 2, 29}},
        {CAL_JAPAN, {1, 5, 31}, -1, 0, {31, 4, 30}},
        {CAL_HEBREW, {5784, 6, 30}, 1, 0, {5784, 7, 29}},
        {CAL_HEBREW, {5786, 1, 1}, -13, 0, {5784, 13, 1}},
        {CAL_HEBREW, {5760, 13, 1}, 236, 0, {5780, 1, 1}},
        {CAL_HEBREW, {5784, 6, 30}, 0, 1, {5785, 6, 29}},
        {CAL_HEBREW, {5784, 13, 2}, 0, 1, {5785, 12, 2}},
        {CAL_HIJRI, {1445, 12, 30}, 0, 1, {1446, 12, 29}},
        {CAL_UMALQURA, {1445, 4, 30}, 1, 0, {1445, 5, 29}},
        {CAL_PERSIAN, {1403, 6, 31}, 1, 0, {1403, 7, 30}},
        {CAL_CHINESE_LUNISOLAR, {2023, 2, 30}, 1, 0, {2023, 3, 29}},
        {CAL_CHINESE_LUNISOLAR, {2024, 1, 1}, -14, 0, {2022, 12, 1}},
        {CAL_CHINESE_LUNISOLAR, {2023, 13, 5}, 0, 1, {2024, 12, 29}},
        {CAL_TAIWAN_LUNISOLAR, {112, 13, 5}, 1, 0, {113, 1, 5}},
        // These would leave the calendar.
        {CAL_GREGORIAN, {9999, 12, 15}, 1, 0, {9999, 12, 15}},
        {CAL_THAI, {10542, 12, 15}, 1, 0, {10542, 12, 15}},
        {CAL_TAIWAN, {1, 1, 15}, -1, 0, {1, 1, 15}},
        {CAL_UMALQURA, {1500, 12, 1}, 1, 0, {1500, 12, 1}},
        {CAL_UMALQURA, {1318, 5, 1}, 0, -1, {1318, 5, 1}},
        {CAL_PERSIAN, {1, 5, 1}, 0, -1, {1, 5, 1}},
        {CAL_PERSIAN, {1403, 5, 1}, 0, INT_MAX, {1403, 5, 1}},
    };
    for (const auto& [id, from, months, years, expected] : kCases) {
        const ICalendar& calendar = GetCalendarForId(id);
        // An odd time of day goes in so that the check below can tell whether it survives the
        // move.
        const TickValue start = calendar.ToDateTime({from.year, from.month, from.day, 10, 20, 30, 40}).Ticks;
        const TickValue end = (years ? calendar.AddYears(start, years) : calendar.AddMonths(start, months)).Ticks;
        EXPECT_EQ(DayIn(calendar, end), expected) << id;
        EXPECT_EQ(end.TimeOfDay(), start.TimeOfDay()) << id;
    }
    // The start lies past this calendar's last day, 2077-11-16, so it comes back unchanged
    // although 100 months earlier would be inside the range.
    EXPECT_EQ(GetCalendarForId(CAL_UMALQURA).AddMonths(DateToTicks(2080, 1, 1), -100).Ticks, DateToTicks(2080, 1, 1));
}

TEST(Calendars, FixedSpansRoundAndClamp) {
    // Fractions round to whole milliseconds with halves away from zero: 0.4 adds nothing and -0.5
    // takes one away. NaN leaves the ticks alone, and results outside the range stop at 0 or
    // kMaxTicks.
    EXPECT_EQ(ICalendar::AddMilliseconds(kTicksPerDay, 0.4).Ticks, kTicksPerDay);
    EXPECT_EQ(ICalendar::AddMilliseconds(kTicksPerDay, -0.5).Ticks, kTicksPerDay - kTicksPerMillisecond);
    EXPECT_EQ(ICalendar::AddMilliseconds(5, NAN).Ticks, 5);
    EXPECT_EQ(ICalendar::AddMilliseconds(5, HUGE_VAL).Ticks, kMaxTicks);
    EXPECT_EQ(ICalendar::AddWeeks(kMaxTicks, INT_MIN).Ticks, 0);
    EXPECT_EQ(ICalendar::AddHours(ICalendar::AddMinutes(ICalendar::AddSeconds(0, 60).Ticks, 59).Ticks, 23).Ticks,
              kTicksPerDay);
}

TEST(Calendars, WeekNumbers) {
    // A row holds the day, the rule, the first day of the week with 0 for Sunday, and the week.
    // 2021-01-01 is a Friday, so its Monday week has three days in 2021; under the four-day rule
    // it is week 53 of 2020. The unknown rule 7 counts like FirstDay.
    const std::tuple<Day, WeekRule, int, int> cases[] = {
        {{2021, 1, 1}, WeekRule::FirstDay, 1, 1},          {{2021, 1, 4}, WeekRule{7}, 1, 2},
        {{2021, 1, 1}, WeekRule::FirstFourDayWeek, 1, 53}, {{2021, 1, 1}, WeekRule::FirstFullWeek, 1, 52},
        {{2020, 1, 1}, WeekRule::FirstFourDayWeek, 1, 1},  {{2020, 12, 31}, WeekRule::FirstFourDayWeek, 1, 53},
        {{1, 1, 1}, WeekRule::FirstFullWeek, 0, 53},       {{1, 1, 7}, WeekRule::FirstFullWeek, 0, 1},
    };
    for (const auto& [day, rule, firstDay, week] : cases) {
        // The extra hour shows that the time of day has no effect, and CAL_JAPAN must agree
        // because its months and days are the Gregorian ones.
        for (const CALID id : {CAL_GREGORIAN, CAL_JAPAN})
            EXPECT_EQ(GetCalendarForId(id).GetWeekOfYear(day.Ticks() + kTicksPerHour, rule, firstDay), week) << day;
    }
    // 1 Tishri 5784 is a Saturday, so the next day starts a week.
    EXPECT_EQ(HebrewCalendar().GetWeekOfYear(DateToTicks(2023, 9, 17), WeekRule::FirstDay, 0), 2);
}

TEST(Calendars, LeapDaysAndMonths) {
    // The last number is the year's leap month, or 0 if it has none, whatever the day is. In
    // Chinese 2023 month 3 is the leap month, so its 29 days are all leap days, while day 30 does
    // not exist and is not one.
    const std::tuple<CALID, Day, bool, int> cases[] = {
        {CAL_GREGORIAN, {2000, 2, 29}, true, 0},
        {CAL_GREGORIAN, {1900, 2, 29}, false, 0},
        {CAL_JULIAN, {1900, 2, 29}, true, 0},
        {CAL_THAI, {2567, 2, 29}, true, 0},
        {CAL_HEBREW, {5784, 6, 30}, true, 7},
        {CAL_HEBREW, {5785, 7, 1}, false, 0},
        {CAL_HIJRI, {1445, 12, 30}, true, 0},
        {CAL_PERSIAN, {1403, 12, 30}, true, 0},
        {CAL_CHINESE_LUNISOLAR, {2023, 3, 29}, true, 3},
        {CAL_CHINESE_LUNISOLAR, {2023, 3, 30}, false, 3},
    };
    for (const auto& [id, day, isLeapDay, leapMonth] : cases) {
        EXPECT_EQ(GetCalendarForId(id).IsLeapDay(day.year, day.month, day.day), isLeapDay) << id << ' ' << day;
        EXPECT_EQ(GetCalendarForId(id).GetLeapMonth(day.year), leapMonth) << id << ' ' << day;
    }
}

TEST(Calendars, InvalidPartsHaveFallbacks) {
    // The fallbacks differ by calendar and callers may see them, so they are pinned. An impossible
    // Gregorian date counts as zero ticks but keeps its time, and hour 24 drops the time but keeps
    // the milliseconds. Taiwan clamps instead: day 31 becomes 29, hour 24 becomes 23 and minute -5
    // becomes 0. The Chinese row's missing day is read as a Gregorian date.
    const std::tuple<CALID, DateTimeParts, LONGLONG> cases[] = {
        {CAL_GREGORIAN, {2023, 2, 30, 10}, 10 * kTicksPerHour},
        {CAL_GREGORIAN, {2020, 1, 1, 24, 0, 0, 500}, DateToTicks(2020, 1, 1) + 500 * kTicksPerMillisecond},
        {CAL_TAIWAN, {113, 2, 31, 24, -5}, DateToTicks(2024, 2, 29) + 23 * kTicksPerHour},
        {CAL_KOREA, {2333, 1, 1}, DateToTicks(2332, 1, 1)},
        {CAL_JULIAN, {2000, 1, 1, 24}, 0},
        {CAL_HIJRI, {1445, 4, 30}, DateToTicks(1445, 4, 30)},
        {CAL_PERSIAN, {1403, 13, 1}, 622 * kTicksPerDay},
        {CAL_UMALQURA, {1000, 1, 1}, DateToTicks(1900, 4, 30)},
        {CAL_CHINESE_LUNISOLAR, {2023, 3, 30}, DateToTicks(2023, 3, 30)},
    };
    for (const auto& [id, parts, ticks] : cases) EXPECT_EQ(GetCalendarForId(id).ToDateTime(parts).Ticks, ticks) << id;
    for (const CALID id : {CAL_GREGORIAN, CAL_JULIAN, CAL_PERSIAN, CAL_THAI})
        EXPECT_EQ(GetCalendarForId(id).GetDaysInMonth(2000, 0), 0) << id;
    // Months past the end still get a length here, unlike month 0 above, but an era that the
    // calendar does not have gives 0.
    EXPECT_EQ(GregorianCalendar().GetDaysInMonth(2023, 13), 31);
    EXPECT_EQ(GregorianCalendar().GetDaysInMonthOfEra(2023, 1, 2), 0);
    EXPECT_EQ(HebrewCalendar().GetDaysInMonth(5784, 14), 30);
}

/// Each month's first day, the days that may end it and those past them, in every year and the years around them, as
/// the standard library's calendar has them.
TEST(Calendars, TakeExactlyTheGregorianDatesThatExist) {
    using namespace std::chrono;
    // This is the day whose tick count is 0, so subtracting it turns the library's day count into
    // ours.
    constexpr sys_days kFirstDay = year{1} / January / 1;
    for (int y = -1; y <= kLastYear + 1; ++y) {
        for (int m = 0; m <= 13; ++m) {
            for (const int d : {INT_MIN, 0, 1, 28, 29, 30, 31, 32, INT_MAX}) {
                const year_month_day date{year{y}, month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d))};
                // The checks on d cannot be left to ok(), because a chrono day is only sure to
                // hold values from 0 to 255 and INT_MAX may turn into something else. Year 0 is
                // valid in chrono but not here.
                const bool exists = y >= 1 && y <= kLastYear && d >= 1 && d <= 31 && date.ok();
                // A date that does not exist gives 0, the same as 0001-01-01 itself; 0001-01-28
                // gives 27 days.
                const LONGLONG expected = exists ? (sys_days{date} - kFirstDay).count() * kTicksPerDay : 0;
                ASSERT_EQ(DateToTicks(y, m, d), expected) << Day{y, m, d};
            }
        }
    }
}

/// The sanitizers see any overflow or stray index.
TEST(Calendars, SurviveExtremeArguments) {
    constexpr int kExtremes[] = {INT_MIN, -1, 0, 1, 14, 10'000, INT_MAX};
    for (const Range& range : kRanges) {
        const ICalendar& calendar = GetCalendarForId(range.id);
        for (const int a : kExtremes) {
            // The three inputs are tick 0, the calendar's last day and a value with all 64 bits
            // set.
            for (const TickValue ticks : {TickValue(), TickValue(range.last.Ticks()), TickValue(~0ULL)}) {
                // Ticks outside a calendar can come back unchanged, so an input above kMaxTicks
                // raises the limit to itself.
                const LONGLONG limit = std::max<LONGLONG>(ticks, kMaxTicks);
                EXPECT_LE(calendar.AddMonths(ticks, a).Ticks, limit);
                EXPECT_LE(calendar.AddYears(ticks, a).Ticks, limit);
                EXPECT_LE(calendar.GetWeekOfYear(ticks, WeekRule::FirstFullWeek, a), 56);
            }
            for (const int b : kExtremes) {
                // The same few numbers serve in turn as year, month, day, era and time, so the
                // limits are loose: 31 days for a month, and 385 for a year, the length of the
                // longest Hebrew one.
                EXPECT_LE(calendar.GetDaysInMonthOfEra(a, b, a), 31);
                EXPECT_LE(calendar.GetDaysInYearOfEra(a, b), 385);
                EXPECT_FALSE(calendar.IsLeapDayOfEra(a, b, b, 0) && calendar.IsValidDay(a, b, INT_MAX, 0));
                for (const int c : kExtremes)
                    EXPECT_LE(calendar.ToDateTimeOfEra({a, b, c, c, b, a, 0}, b).Ticks, kMaxTicks);
            }
        }
    }
    for (const int adjustment : kExtremes) EXPECT_LE(HijriCalendar(adjustment).GetMonth(kMaxTicks), 12);
}

TEST(Calendars, JapaneseErasComeFromTheRegistry) {
    const RegKey key =
        RegKey::Create(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Nls\\Calendars\\Japanese\\Eras");
    // A value's name is the era's first day, with spaces or hyphens between the numbers, and its
    // text holds four names joined by underscores.
    for (const auto* start : {u"1989 01 08", u"1868-01-01", u"1926 12 25"}) key.WriteString(start, u"a_b_c_d");
    // These three are ignored: the first has a digit too many in its name, the second a fifth part
    // and the third an empty part.
    key.WriteString(u"2002 01 011", u"a_b_c_d");
    key.WriteString(u"2003 01 01", u"a_b_c_d_");
    key.WriteString(u"2004 01 01", u"a__c_d");
    // Three usable entries are too few, so the built-in eras apply. The fourth of them starts in
    // 1989, which makes 2024 its year 36.
    const JapaneseCalendar builtIn(ReadJapaneseErasFromRegistry());
    EXPECT_EQ(builtIn.get_CurrentEraValue(), 4);
    EXPECT_EQ(builtIn.GetYear(DateToTicks(2024, 5, 1)), 36);
    // A year may run past the end of its era: year 65 of the era that began in 1926 is 1990.
    EXPECT_EQ(builtIn.ToDateTimeOfEra({65, 1, 1}, 3).Ticks, DateToTicks(1990, 1, 1));
    // Year 8012 of an era that began in 1989 would be 10000, one past the last year.
    EXPECT_FALSE(builtIn.IsValidYear(8012, 4));
    EXPECT_EQ(JapaneseLunisolarCalendar(ReadJapaneseErasFromRegistry()).GetEras().size(), 2);

    // With a fourth usable entry the registry takes over, and the eras come newest first. The 1989
    // era now ends where this one starts, so its highest year is 2040 - 1989 + 1 = 52.
    key.WriteString(u"2040 06 01", u"new_n_New_N");
    const auto eras = ReadJapaneseErasFromRegistry();
    ASSERT_EQ(eras.size(), 4);
    EXPECT_EQ(eras[0].englishEraName, u"N");
    EXPECT_EQ(eras[1].maxEraYear, 52);
    EXPECT_EQ(DayIn(JapaneseCalendar(eras), DateToTicks(2041, 1, 1)), (Day{2, 1, 1}));
}

TEST(Calendars, HijriAdjustmentComesFromTheRegistry) {
    const RegKey key = RegKey::Create(HKEY_CURRENT_USER, kInternationalKey);
    // The name alone adds one day and a number after it adds that many, in either letter case.
    // Text without the name changes nothing, which leaves the plain day 20.
    for (const auto& [text, day] : {std::pair{u"AddHijriDate", 21}, {u"addhijridate-2", 18}, {u"2", 20}}) {
        key.WriteString(u"AddHijriDate", text);
        const HijriCalendar calendar;
        EXPECT_EQ(DayIn(calendar, DateToTicks(2024, 1, 1)), (Day{1445, 6, day}));
        // The way back has to undo the same adjustment, or the date would not return to its own
        // ticks.
        EXPECT_EQ(calendar.ToDateTime({1445, 6, day}).Ticks, DateToTicks(2024, 1, 1));
    }
}

TEST(Calendars, HebrewNumbers) {
    // Thousands are dropped: 5784 is written as 400 + 300 + 80 + 4. The numbers 15 and 16 are
    // formed as 9 + 6 and 9 + 7, also after a hundred as in 116. A double quote goes before the
    // last letter, and a single one follows a lone letter.
    const std::pair<int, StringView> cases[] = {
        {5784, u"\u05EA\u05E9\u05E4\"\u05D3"},
        {15, u"\u05D8\"\u05D5"},
        {116, u"\u05E7\u05D8\"\u05D6"},
        {1, u"\u05D0'"},
        {400, u"\u05EA'"},
        {0, u"'"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(FormatHebrewNumber(number), text) << number;
}

}  // namespace
}  // namespace vemo::test
