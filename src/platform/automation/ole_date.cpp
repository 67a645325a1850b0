/*
 * Converts between DATE, a time point in milliseconds and the calendar fields of SYSTEMTIME. The
 * time point is the middle form: both VARIANT time functions go through it, and it alone deals
 * with the sign of dates before day 0. Milliseconds survive in the time point functions, while the
 * two VARIANT time functions work in whole seconds.
 */
#include "platform/automation/ole_date.h"

#include <cmath>

#include "vemo/platform/automation.h"

namespace vemo {
namespace {

using namespace std::chrono;

constexpr sys_days kDayZero = 1899y / December / 30;
constexpr double kMillisecondsPerDay = 86'400'000;

}  // namespace

std::optional<MillisecondTime> DateToTimePoint(DATE date) noexcept {
    if (!IsValidDate(date)) return std::nullopt;
    // The cast cuts toward zero and the fraction counts forward from that day: -1.25 is day -1 at
    // 06:00, or 29 December 1899. The validity check must come first, as it keeps NaN and values
    // beyond an int out of the cast.
    const auto day = static_cast<int>(date);
    return kDayZero + days(day) + milliseconds(std::llround(std::abs(date - day) * kMillisecondsPerDay));
}

DATE TimePointToDate(MillisecondTime time) noexcept {
    const sys_days midnight = floor<days>(time);
    const auto day = static_cast<double>((midnight - kDayZero).count());
    const double fraction = static_cast<double>((time - midnight).count()) / kMillisecondsPerDay;
    // The reverse of DateToTimePoint: 06:00 on day -1 becomes -1 - 0.25 = -1.25.
    return day < 0 ? day - fraction : day + fraction;
}

SYSTEMTIME ToSystemTime(MillisecondTime time) noexcept {
    // Rounds down also before 1970, so the time of day is never negative.
    const sys_days midnight = floor<days>(time);
    const year_month_day date(midnight);
    const hh_mm_ss clock(time - midnight);
    return {WORD(int(date.year())),        WORD(unsigned(date.month())),    WORD(weekday(midnight).c_encoding()),
            WORD(unsigned(date.day())),    WORD(clock.hours().count()),     WORD(clock.minutes().count()),
            WORD(clock.seconds().count()), WORD(clock.subseconds().count())};
}

std::optional<MillisecondTime> FromSystemTime(const SYSTEMTIME& time) noexcept {
    // These bounds come before the chrono types are built, because those hold only small values.
    // Month 0, day 0 and days such as 30 February are left to ok().
    if (time.wYear > int(year::max()) || time.wMonth > 12 || time.wDay > 31) return std::nullopt;
    if (time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999) return std::nullopt;
    const year_month_day date(year(time.wYear), month(time.wMonth), day(time.wDay));
    if (!date.ok()) return std::nullopt;
    return sys_days(date) + hours(time.wHour) + minutes(time.wMinute) + seconds(time.wSecond) +
           milliseconds(time.wMilliseconds);
}

BOOL SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date) noexcept {
    const auto point = time && date ? FromSystemTime(*time) : std::nullopt;
    // A null pointer gives no point, so the year is read only when `time` is set. Milliseconds are
    // dropped below, not rounded.
    if (!point || time->wYear < 100 || time->wYear > 9999) return false;
    *date = TimePointToDate(floor<seconds>(*point));
    return true;
}

BOOL VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) noexcept {
    const auto point = DateToTimePoint(date);
    if (!point || !time) return false;
    *time = ToSystemTime(floor<seconds>(*point + 500ms));
    // Rounding to the nearest second can carry the last half second of 9999 into the year 10000,
    // which is refused although the fields are already written.
    return time->wYear <= 9999;
}

}  // namespace vemo
