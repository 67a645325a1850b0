/*
 * Converts between UTC and local time by first fixing a rule's two changes as UTC instants of one
 * year. `RuleDateInYear` finds the wall-clock time of a change, `Resolve` adds the bias in force
 * just before it, and `Convert` puts the same checks around both directions. The year is that of
 * the time passed in, and nothing is kept between calls.
 */
#include "platform/zones/zone_rule.h"

namespace vemo {
namespace {

using namespace std::chrono;

constexpr WORD kLastWeek = 5;

bool IsInRange(MillisecondTime time) noexcept {
    return time >= sys_days(1601y / January / 1) && time < sys_days(30828y / January / 1);
}

/// A rule in one year, with its changes as UTC.
struct RuleInYear {
    minutes standardBias;
    minutes daylightBias;
    MillisecondTime start{};
    MillisecondTime end{};

    bool IsDaylight(MillisecondTime utc) const noexcept {
        // Where daylight time spans the new year, `start` lies after `end`, and the two outer
        // parts of the year are daylight time.
        return start <= end ? utc >= start && utc < end : utc >= start || utc < end;
    }
};

std::optional<RuleInYear> Resolve(const TIME_ZONE_INFORMATION& rule, int year) noexcept {
    RuleInYear resolved{minutes(rule.Bias) + minutes(rule.StandardBias),
                        minutes(rule.Bias) + minutes(rule.DaylightBias)};
    // `start` and `end` stay equal, so `IsDaylight` is false for every time.
    if (rule.DaylightDate.wMonth == 0) return resolved;
    const auto start = RuleDateInYear(rule.DaylightDate, year);
    const auto end = RuleDateInYear(rule.StandardDate, year);
    if (!start || !end) return std::nullopt;
    // With biases of -60, 0 for standard and -60 for daylight time, a start at 02:00 and an end at
    // 03:00 both become 01:00 UTC.
    resolved.start = *start + resolved.standardBias;
    resolved.end = *end + resolved.daylightBias;
    return resolved;
}

template <class Move>
std::optional<SYSTEMTIME> Convert(const TIME_ZONE_INFORMATION& rule, const SYSTEMTIME& fields, Move move) noexcept {
    const auto time = FromSystemTime(fields);
    const auto resolved = time && IsInRange(*time) ? Resolve(rule, fields.wYear) : std::nullopt;
    if (!resolved) return std::nullopt;
    const MillisecondTime moved = move(*resolved, *time);
    // The move itself can leave the range, as when 00:30 on the first day of 1601 goes back an
    // hour.
    return IsInRange(moved) ? std::optional(ToSystemTime(moved)) : std::nullopt;
}

}  // namespace

std::optional<MillisecondTime> RuleDateInYear(const SYSTEMTIME& date, int inYear) noexcept {
    if (date.wYear != 0) return FromSystemTime(date);
    if (date.wDayOfWeek > 6 || date.wDay < 1 || date.wDay > kLastWeek) return std::nullopt;

    SYSTEMTIME firstOfMonth = date;
    firstOfMonth.wYear = static_cast<WORD>(inYear);
    firstOfMonth.wDay = 1;
    const auto first = FromSystemTime(firstOfMonth);
    if (!first) return std::nullopt;

    const year_month inMonth = year(inYear) / month(date.wMonth);
    const weekday wanted(date.wDayOfWeek);
    const sys_days found =
        date.wDay == kLastWeek ? sys_days(inMonth / wanted[last]) : sys_days(inMonth / wanted[date.wDay]);
    // Adding whole days to the first of the month keeps the time of day: the last Sunday of March
    // 2024 is 30 days on, the 31st.
    return *first + (found - sys_days(inMonth / 1));
}

bool IsDaylightTime(const TIME_ZONE_INFORMATION& rule, MillisecondTime utc) noexcept {
    const auto resolved = Resolve(rule, ToSystemTime(utc).wYear);
    return resolved && resolved->IsDaylight(utc);
}

std::optional<SYSTEMTIME> TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION& rule,
                                                          const SYSTEMTIME& local) noexcept {
    return Convert(rule, local, [](const RuleInYear& in, MillisecondTime time) {
        // With changes at 01:00 UTC and biases of -60 and -120, 02:30 is tested as 00:30 UTC. In
        // autumn that is still daylight time; in spring it is not yet, so the skipped time becomes
        // 01:30 UTC.
        return time + (in.IsDaylight(time + in.daylightBias) ? in.daylightBias : in.standardBias);
    });
}

std::optional<SYSTEMTIME> SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION& rule,
                                                          const SYSTEMTIME& utc) noexcept {
    return Convert(rule, utc, [](const RuleInYear& in, MillisecondTime time) {
        return time - (in.IsDaylight(time) ? in.daylightBias : in.standardBias);
    });
}

}  // namespace vemo
