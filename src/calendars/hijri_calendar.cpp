#include "calendars/hijri_calendar.h"

#include "calendars/registry_text.h"
#include "hubkit/installation.h"

namespace vemo::DateTimeSupport {
namespace {

// 18 July 622, the civil epoch, not the day before: hosts' stored Hijri dates count from it.
constexpr LONGLONG kEpoch = DateToTicks(622, 7, 18);
constexpr MonthTable kMonths{0, 30, 59, 89, 118, 148, 177, 207, 236, 266, 295, 325, 355};
constexpr int kCommonYearDays = 354;
constexpr LONGLONG kDaysPer30Years = 10'631;

constexpr bool IsLeap(LONGLONG year) noexcept { return (11 * year + 14) % 30 < 11; }

constexpr LONGLONG DaysBefore(LONGLONG year) noexcept { return FloorDivide(kDaysPer30Years * (year - 1) + 14, 30); }
constexpr LONGLONG YearOfDay(LONGLONG daysBefore) noexcept {
    return FloorDivide(30 * daysBefore + 15, kDaysPer30Years) + 1;
}

}  // namespace

int GetHijriAdjustment() {
    // The value repeats its own name before the number, and the name alone means one day: users' settings say so.
    constexpr StringView kName = u"AddHijriDate";
    const String text = ReadRegistryValueString(OpenVersionedRegKey(HKEY_CURRENT_USER, kInternationalKey), kName);
    if (!StartsWithNoCase(text, kName)) return 0;
    return text.size() == kName.size() ? 1 : AsLong(StringView(text).substr(kName.size()));
}

HijriCalendar::HijriCalendar(int adjustment) noexcept
    : CCalendar(
          {.id = CAL_HIJRI, .kind = CalendarKind::Lunar, .firstDay = kEpoch, .daysInYearBefore = kCommonYearDays}),
      m_epochDayNumber(kEpoch / kTicksPerDay - adjustment) {}

CalendarDate HijriCalendar::Split(TickValue ticks) const noexcept {
    const LONGLONG days = ticks.DayNumber() - m_epochDayNumber;
    const LONGLONG year = YearOfDay(days);
    return DateInYear(kMonths, static_cast<int>(year), static_cast<int>(days - DaysBefore(year)));
}

LONGLONG HijriCalendar::GetAbsoluteDateHijri(int year, int month, int day) const noexcept {
    return m_epochDayNumber + DaysBefore(year) + kMonths[std::clamp(month, 1, 13) - 1] + day - 1;
}

DateTimeValue HijriCalendar::ToDateTimeOfEra(const DateTimeParts& parts, int) const noexcept {
    // A day that the month lacks is read as a Gregorian date, as it always was: hosts' stored dates hold such reads.
    if (parts.day < 1 || parts.day > GetDaysInMonth(parts.year, parts.month)) return TicksFromParts(parts);
    return ClampedTicks(GetAbsoluteDateHijri(parts.year, parts.month, parts.day), parts);
}

DateTimeValue HijriCalendar::AddMonths(TickValue ticks, int months) const noexcept {
    const CalendarDate date = Split(ClampToSupportedRange(ticks));
    const auto [year, month] = ShiftMonth(date, months);
    return ClampedTicks(GetAbsoluteDateHijri(year, month, std::min(date.day, GetDaysInMonth(year, month))),
                        ticks.TimeOfDay());
}

int HijriCalendar::GetDaysInMonthOfEra(int year, int month, int) const noexcept {
    return month % 2 != 0 || (month == 12 && IsLeap(year)) ? 30 : 29;
}

int HijriCalendar::GetDaysInYearOfEra(int year, int) const noexcept { return kCommonYearDays + (IsLeap(year) ? 1 : 0); }

bool HijriCalendar::IsLeapDayOfEra(int year, int month, int day, int) const noexcept {
    return IsLeap(year) && month == 12 && day == 30;
}

bool HijriCalendar::IsLeapYearOfEra(int year, int) const noexcept { return IsLeap(year); }

}  // namespace vemo::DateTimeSupport
