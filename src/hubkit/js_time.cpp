#include "hubkit/js_time.h"

#include <cmath>
#include <limits>

#include "platform/automation/ole_date.h"

namespace vemo {
namespace {

constexpr double kEpochDay = 25569;
constexpr double kMillisecondsPerDay = 86'400'000;

bool TakeDigits(StringView& text, int count, WORD& value) noexcept {
    for (value = 0; count > 0; --count, text.remove_prefix(1)) {
        if (text.empty() || !IsDigit(text[0])) return false;
        value = static_cast<WORD>(value * 10 + (text[0] - u'0'));
    }
    return true;
}

bool TakeTimeOfDay(StringView& text, SYSTEMTIME& time) noexcept {
    if (!TakeDigits(text, 2, time.wHour) || !Take(text, u':') || !TakeDigits(text, 2, time.wMinute)) return false;
    if (!Take(text, u':')) return true;
    if (!TakeDigits(text, 2, time.wSecond)) return false;
    if (!Take(text, u'.')) return true;
    int weight = 100;
    for (WORD digit; TakeDigits(text, 1, digit); weight /= 10) time.wMilliseconds += digit * weight;
    return weight != 100;
}

bool TakeOffset(StringView& text) noexcept {
    if (text.empty() || Take(text, u'Z')) return true;
    WORD hours;
    WORD minutes;
    if (!(Take(text, u'+') || Take(text, u'-')) || !TakeDigits(text, 2, hours) || hours > 23) return false;
    if (text.empty()) return true;
    Take(text, u':');
    return TakeDigits(text, 2, minutes) && minutes < 60;
}

}  // namespace

double ConvertToJStime(DATE date) noexcept {
    if (!std::isfinite(date)) return date;
    const double day = std::trunc(date);
    return (day - kEpochDay) * kMillisecondsPerDay + std::round(std::fabs(date - day) * kMillisecondsPerDay);
}

DATE ConvertFromJStime(double milliseconds) noexcept {
    if (!std::isfinite(milliseconds)) return milliseconds;
    milliseconds = std::round(milliseconds);
    const double days = std::floor(milliseconds / kMillisecondsPerDay);
    const double fraction = (milliseconds - days * kMillisecondsPerDay) / kMillisecondsPerDay;
    const double day = days + kEpochDay;
    return day < 0 ? day - fraction : day + fraction;
}

DATE DateStringToVariantDate(StringView text) noexcept {
    SYSTEMTIME fields{};
    bool wellFormed = TakeDigits(text, 4, fields.wYear) && Take(text, u'-') && TakeDigits(text, 2, fields.wMonth) &&
                      Take(text, u'-') && TakeDigits(text, 2, fields.wDay);
    if (wellFormed && (Take(text, u'T') || Take(text, u' ')))
        wellFormed = TakeTimeOfDay(text, fields) && TakeOffset(text);
    const auto time = wellFormed && text.empty() ? FromSystemTime(fields) : std::nullopt;
    return time ? TimePointToDate(*time) : std::numeric_limits<DATE>::quiet_NaN();
}

}  // namespace vemo
