#include "time/zone_catalog.h"

#include <ranges>
#include <tuple>

#include "hubkit/format.h"
#include "hubkit/installation.h"
#include "platform/zones/local_time.h"
#include "time/time_reference.h"

namespace vemo {
namespace {

constexpr StringView kMappingFile = u"/Resources/TimeZones/vemoTimeZoneIDsMapping.xml";

/// 0 for rules that have nothing in common, up to 5 for equal ones.
int Likeness(const TIME_ZONE_INFORMATION& a, const TIME_ZONE_INFORMATION& b) noexcept {
    // The same bias alone is a match, if the weakest: hosts on machines with renamed zones still find one.
    if (a.StandardName.view() != b.StandardName.view()) return a.Bias == b.Bias ? 1 : 0;
    if (a.Bias != b.Bias) return 2;
    if (a.StandardDate != b.StandardDate || a.StandardBias != b.StandardBias) return 3;
    const bool sameDaylight = a.DaylightName.view() == b.DaylightName.view() && a.DaylightDate == b.DaylightDate &&
                              a.DaylightBias == b.DaylightBias;
    return sameDaylight ? 5 : 4;
}

}  // namespace

const ZoneRecord* ZoneCatalog::FindZoneRecord(StringView windowsId) const noexcept {
    const auto found = m_zones->find(windowsId);
    return found != m_zones->end() ? &found->second : nullptr;
}

const std::vector<StringView>& ZoneCatalog::OrderList() {
    if (!m_order.empty()) return m_order;
    const auto ids = std::views::keys(*m_zones);
    m_order = std::vector<StringView>(ids.begin(), ids.end());
    std::ranges::sort(m_order, {}, [&](StringView id) {
        const ZoneRecord& record = *FindZoneRecord(id);
        return std::tuple(id != u"UTC", -LONGLONG{record.defaultRule.Bias}, StringView(record.DisplayName), id);
    });
    return m_order;
}

HRESULT ZoneCatalog::ReadIdMap() {
    ZoneIdMap map;
    const HRESULT result = ReadZoneIdMap(VEMOSxS::GetCurrentInstallDir().append(kMappingFile), *m_zones, map);
    if (result == E_OUTOFMEMORY) throw std::bad_alloc();
    m_idMap = std::move(map);
    return result;
}

const ZoneIdMap& ZoneCatalog::IdMap() {
    if (!m_idMap) ReadIdMap();
    return *m_idMap;
}

StringView ZoneCatalog::MatchRule(const TIME_ZONE_INFORMATION& rule) const noexcept {
    StringView best;
    int bestLikeness = 0;
    for (const auto& [id, record] : *m_zones) {
        const int likeness = Likeness(record.defaultRule, rule);
        if (likeness <= bestLikeness) continue;
        best = id;
        bestLikeness = likeness;
    }
    return best;
}

StringView ZoneCatalog::MachineWindowsId() const {
    const MachineTimeZone machine = GetTimeZoneInformation();
    if (const StringView id = MatchRule(machine.rule); !id.empty() || machine.keyName.empty()) return id;
    for (const auto& [id, record] : *m_zones) {
        const TIME_ZONE_INFORMATION& rule = record.defaultRule;
        if (rule.StandardName.view() == machine.keyName || rule.DaylightName.view() == machine.keyName) return id;
    }
    return {};
}

String ZoneCatalog::MachineIanaId() {
    String id = MachineZoneId();
    const StringView windowsId = id == kUnknownZoneId ? MachineWindowsId() : StringView();
    return windowsId.empty() ? id : ConvertWindowsId(windowsId, GetTimeZoneInformation().isDaylightTime);
}

String ZoneCatalog::IanaToWindowsId(StringView ianaId) {
    if (IsSystemZoneId(ianaId)) return String(ianaId);
    if (String id = WindowsIdOfZone(ianaId); !id.empty()) return id;
    const ZoneIdMap& map = IdMap();
    const auto entry = std::ranges::find_if(map, [&](const auto& pair) { return EqualsNoCase(pair.first, ianaId); });
    if (entry == map.end()) return {};
    return std::ranges::find_if(*m_zones, [&](const auto& pair) { return EqualsNoCase(pair.first, entry->second); })
        ->first;
}

String ZoneCatalog::WindowsToIanaId(StringView windowsId, std::optional<LONGLONG> fixedOffset) {
    if (IsSystemZoneId(windowsId)) return String(windowsId);
    if (fixedOffset && *fixedOffset % 60 == 0 && *fixedOffset >= -12 * 60 && *fixedOffset <= 14 * 60)
        return *fixedOffset == 0 ? u"Etc/UTC"
                                 : Format("Etc/GMT{:+}", -*fixedOffset / 60);  // That area's signs are reversed.

    const auto& mainZones = MainZonesOfWindowsIds();
    if (const auto main = mainZones.find(windowsId); main != mainZones.end()) return main->second;
    for (const auto& [ianaId, mapped] : std::views::reverse(IdMap())) {
        if (mapped == windowsId) return ianaId;
    }
    return {};
}

String ZoneCatalog::ConvertWindowsId(StringView windowsId, bool daylight) {
    const ZoneRecord* record = daylight ? nullptr : FindZoneRecord(windowsId);
    if (!record) return WindowsToIanaId(windowsId);
    return WindowsToIanaId(windowsId, -LONGLONG{record->defaultRule.Bias} - record->defaultRule.StandardBias);
}

std::optional<IanaDisplayNames> ZoneCatalog::DisplayNames(StringView ianaId) {
    auto names = DisplayNamesOf(ianaId, m_language);
    if (!names) return names;
    if (!IanaZones().contains(ianaId)) {
        // An alias has a long name only where the generic name adds to it.
        names->longName = names->genericSuffix.empty() ? String() : names->longName + names->genericSuffix;
    } else if (const String windowsId = IanaToWindowsId(ianaId);
               FindZoneRecord(windowsId) && WindowsToIanaId(windowsId) == ianaId) {
        names->longName += names->genericSuffix;
    }
    return names;
}

ZoneCatalog::Identity ZoneCatalog::IdentifyIanaId(StringView ianaId) {
    return {IanaToWindowsId(ianaId), String(ianaId),
            StandingOffsets(ianaId).value_or(ZoneOffsets{}).daylightSaving != 0};
}

ZoneCatalog::Identity ZoneCatalog::IdentifyDisplayName(StringView name) {
    // Only a text that can be an IANA zone's name is worth the cost of asking for them all.
    if (name.starts_with(u'(')) {
        for (const auto& [id, offsets] : std::views::reverse(IanaZones())) {
            const auto names = DisplayNamesOf(id, m_language);
            if (names && (EqualsNoCase(name, names->name) ||
                          (StartsWithNoCase(name, names->longName) && EqualsNoCase(name, DisplayNames(id)->longName))))
                return IdentifyIanaId(id);
        }
    }
    for (const auto& [id, record] : std::views::reverse(*m_zones)) {
        if (EqualsNoCase(name, record.DisplayName)) return {id, WindowsToIanaId(id)};
    }
    return {};
}

ZoneCatalog::Identity ZoneCatalog::Identify(StringView text) {
    if (FindZoneRecord(text) && CanonicalZoneId(text) != text) return {String(text), WindowsToIanaId(text)};
    // The installed tzdata may have zones that ICU has not heard of.
    if (Identity zone = IdentifyIanaId(text); !zone.windowsId.empty() || Zone::Find(text)) return zone;
    return IdentifyDisplayName(text);
}

}  // namespace vemo
