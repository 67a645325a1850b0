/*
 * Converts between OLE dates and calendar fields, shifts dates by minutes and gives times as
 * milliseconds since 1970. The work goes through millisecond counts or time points, and range
 * checks around the conversions keep the calendar fields within the supported years.
 */
#include "hubkit/datetime_helper.h"

#include <cmath>

#include "hubkit/js_time.h"
#include "platform/automation/ole_date.h"

namespace vemo {
namespace {

constexpr WORD kLastYear = 9999;
// Exclusive. Fractions of negative OLE dates count away from zero, so 18:00 on the first day of
// year 1 is -693,593.75 and still passes.
constexpr DATE kDayBeforeYear1 = -693'594;
constexpr DATE kDayAfterLastYear = 2'958'466;
constexpr double kMillisecondsPerMinute = 60'000;

}  // namespace

std::optional<SYSTEMTIME> DatetimeHelper::FromOADate(DATE date) noexcept {
    // Written as a negated range so that NaN, which fails both comparisons, is turned away before
    // the cast to an integer.
    if (!(date > kDayBeforeYear1 && date < kDayAfterLastYear)) return std::nullopt;
    const std::chrono::milliseconds sinceEpoch(static_cast<LONGLONG>(ConvertToJStime(date)));
    const SYSTEMTIME fields = ToSystemTime(MillisecondTime(sinceEpoch));
    // Rounding to milliseconds can carry the last instant of 9999 into the next year, so the year
    // is tested again.
    return fields.wYear <= kLastYear ? std::optional(fields) : std::nullopt;
}

std::optional<DATE> DatetimeHelper::ToOADate(const SYSTEMTIME& fields) noexcept {
    const auto time = fields.wYear >= 1 && fields.wYear <= kLastYear ? FromSystemTime(fields) : std::nullopt;
    return time ? std::optional(TimePointToDate(*time)) : std::nullopt;
}

DATE DatetimeHelper::OffsetTimestamp(DATE date, SHORT minutes) noexcept {
    // Zero minutes returns the date unchanged, without the rounding to milliseconds; negative
    // minutes move it back.
    return minutes == 0 ? date : ConvertFromJStime(ConvertToJStime(date) + minutes * kMillisecondsPerMinute);
}

std::optional<double> GeneralUtilities::GetJSONTime(ITime& time) noexcept {
    DATE date = 0;
    if (FAILED(time.QueryOleTime(&date))) return std::nullopt;
    const double milliseconds = ConvertToJStime(date);
    return std::isfinite(milliseconds) ? std::optional(milliseconds) : std::nullopt;
}

}  // namespace vemo
