/*
 * Builds the table of Windows zones from the IANA zone files, once for the process. The closing
 * rule of an id's main zone becomes its default rule. `AddDynamicRules` then lists the zone's
 * offset changes, forms a rule for each year from them, and stores those that differ from the
 * default in that year.
 */
#include "platform/zones/windows_zones.h"

#include <cctz/time_zone.h>

#include <cstdio>
#include <span>
#include <vector>

#include "platform/zones/zone_file.h"
#include "platform/zones/zone_ids.h"

namespace vemo {
namespace {

using namespace std::chrono;

constexpr int kFirstRuleYear = 1970;
constexpr int kLastRuleYear = 2099;
constexpr StringView kUtcId = u"UTC";

struct OffsetChange {
    sys_seconds at;
    minutes from;
    minutes to;

    /// On the clock that the change ends.
    SYSTEMTIME WallClock() const noexcept { return ToSystemTime(at + from); }
};

minutes OffsetAt(const cctz::time_zone& zone, sys_seconds utc) {
    // The rules hold whole minutes, so an offset of 1172 seconds, 19.53 minutes, becomes 20.
    return round<minutes>(seconds(zone.lookup(utc).offset));
}

/// Changes of a zone's name or kind of time alone do not count.
std::vector<OffsetChange> OffsetChanges(const cctz::time_zone& zone) {
    std::vector<OffsetChange> changes;
    // Two days before the first year, since a local new year can lie more than half a day from
    // that of UTC.
    sys_seconds at = sys_days(year(kFirstRuleYear - 1) / December / 30);
    const sys_days end = year(kLastRuleYear + 1) / January / 2;
    for (cctz::time_zone::civil_transition next; at < end && zone.next_transition(at, &next);) {
        // `trans` is the instant of the change even where its clock time occurs twice. At least
        // one second of progress keeps the loop from standing still.
        at = std::max(zone.lookup(next.to).trans, at + 1s);
        const OffsetChange change{at, OffsetAt(zone, at - 1s), OffsetAt(zone, at)};
        if (change.from != change.to) changes.push_back(change);
    }
    return changes;
}

/// The rule of a year that begins with the offset `initial`.
TIME_ZONE_INFORMATION RuleOfYear(int inYear, minutes initial, std::span<const OffsetChange> changes) {
    TIME_ZONE_INFORMATION rule;
    rule.Bias = static_cast<LONG>(-initial.count());
    if (changes.empty()) return rule;

    // Either the year returns to its first offset, or it is taken to change once, to its last.
    const minutes closing = changes.back().to;
    const bool returns = closing == initial;
    const minutes other = returns ? changes.front().to : closing;
    const SYSTEMTIME leaving = (returns ? changes.front() : changes.back()).WallClock();
    const bool rises = other > initial;

    // A single change is paired with a date well outside the year, in any zone.
    const sys_days outside = rises ? year(inYear + 1) / January / 3 : year(inYear - 1) / December / 29;
    // After a single rise from 180 to 240 minutes, standard time starts only on 3 January of the
    // next year, so daylight time lasts from the change to the year's end.
    const SYSTEMTIME returning = returns ? changes.back().WallClock() : ToSystemTime(outside);
    // The lower offset counts as standard time, whichever begins the year. With 660 minutes in
    // January, 600 from April and 660 again from October, `Bias` is -600, `DaylightBias` is -60,
    // daylight time starts in October and standard time in April.
    rule.Bias = static_cast<LONG>(-std::min(initial, other).count());
    rule.DaylightBias = static_cast<LONG>(-abs(other - initial).count());
    rule.DaylightDate = rises ? leaving : returning;
    rule.StandardDate = rises ? returning : leaving;
    return rule;
}

bool AgreeInYear(const TIME_ZONE_INFORMATION& a, const TIME_ZONE_INFORMATION& b, int year) noexcept {
    // Dates are compared as they fall in that year, not field by field, and the names of the rules
    // play no part.
    return a.Bias == b.Bias && a.DaylightBias == b.DaylightBias &&
           RuleDateInYear(a.DaylightDate, year) == RuleDateInYear(b.DaylightDate, year) &&
           RuleDateInYear(a.StandardDate, year) == RuleDateInYear(b.StandardDate, year);
}

void AddDynamicRules(ZoneRecord& record, StringView ianaId) {
    cctz::time_zone zone;
    if (!cctz::load_time_zone(ZoneFilePath(ianaId), &zone)) return;
    const std::vector<OffsetChange> changes = OffsetChanges(zone);
    minutes offset = OffsetAt(zone, sys_days(year(kFirstRuleYear - 1) / December / 30));

    auto next = changes.begin();
    // The year before the first is walked only to carry its closing offset into 1970; no rule is
    // stored for it.
    for (int inYear = kFirstRuleYear - 1; inYear <= kLastRuleYear; ++inYear) {
        const sys_days newYear = year(inYear + 1) / January / 1;
        const auto first = next;
        // A change at the stroke of the new year belongs to the old one, whose clock it ends.
        while (next != changes.end() && next->at + next->from <= newYear) ++next;
        const TIME_ZONE_INFORMATION rule = RuleOfYear(inYear, offset, {first, next});
        if (inYear >= kFirstRuleYear && !AgreeInYear(rule, record.defaultRule, inYear))
            record.dynamicRules.emplace_hint(record.dynamicRules.end(), inYear, rule);
        if (next != first) offset = std::prev(next)->to;
    }
}

/// "(UTC+01:00) Berlin"
String DisplayNameOf(StringView windowsId, StringView ianaId, LONG bias) {
    // A bias is what local time lacks to UTC, so 210 is shown as -03:30, and 0 with a plus.
    char offset[32];
    std::snprintf(offset, sizeof offset, "(UTC%c%02d:%02d) ", bias > 0 ? '-' : '+', std::abs(bias) / 60,
                  std::abs(bias) % 60);
    const String city = CityOfZone(ianaId);
    return ToUtf16(offset).append(city.empty() ? windowsId : city);
}

ZoneTable MakeZones() {
    ZoneTable zones{{String(kUtcId), UtcZoneRecord()}};
    for (const auto& [windowsId, ianaId] : MainZonesOfWindowsIds()) {
        const auto rule = BuiltInDefaultRule(windowsId);
        if (!rule || windowsId == kUtcId) continue;
        // Reached only with a rule in hand, because `[]` adds the record.
        ZoneRecord& record = zones[windowsId];
        record.WindowsID = windowsId;
        record.DisplayName = DisplayNameOf(windowsId, ianaId, rule->Bias);
        record.defaultRule = *rule;
        AddDynamicRules(record, ianaId);
    }
    return zones;
}

}  // namespace

ZoneRecord UtcZoneRecord() {
    ZoneRecord record;
    record.WindowsID = kUtcId;
    record.DisplayName = u"(UTC) Coordinated Universal Time";
    record.defaultRule.StandardName = record.defaultRule.DaylightName = RuleName(u"Coordinated Universal Time");
    return record;
}

const ZoneTable& BuiltInZones() {
    // Made at the first call, while other threads that ask wait for it, and never destroyed, so
    // references stay valid until the process ends.
    static const auto& zones = *new auto(MakeZones());
    return zones;
}

std::optional<TIME_ZONE_INFORMATION> BuiltInDefaultRule(StringView windowsId) {
    if (windowsId == kUtcId) return UtcZoneRecord().defaultRule;
    const auto& mainZones = MainZonesOfWindowsIds();
    const auto main = mainZones.find(windowsId);
    auto rule = main != mainZones.end() ? ReadClosingRule(main->second) : std::nullopt;
    if (!rule) return std::nullopt;

    constexpr StringView kStandard = u"Standard";
    // `W. Europe Standard Time` gets `W. Europe Daylight Time`; an id without the word has the
    // same name for both.
    String daylightName(windowsId);
    if (const std::size_t at = daylightName.find(kStandard); at != String::npos)
        daylightName.replace(at, kStandard.size(), u"Daylight");
    rule->StandardName = RuleName(windowsId);
    rule->DaylightName = RuleName(daylightName);
    return rule;
}

}  // namespace vemo
