#pragma once

#include <vector>

#include "time/iana_catalog.h"
#include "time/zone_sources.h"

namespace vemo {

/// A table of Windows-style zones, and how their ids relate to the IANA ones. What derives from the table is worked
/// out when it is first needed. An id that is not found is empty.
class ZoneCatalog {
public:
    ZoneCatalog(SharedZoneTable zones, WORD language) noexcept : m_zones(std::move(zones)), m_language(language) {}

    const ZoneTable& Zones() const noexcept { return *m_zones; }
    const ZoneRecord* FindZoneRecord(StringView windowsId) const noexcept;

    /// "UTC", then by offset, display name and id.
    const std::vector<StringView>& OrderList();

    /// Empty when the installation's mapping file cannot be read.
    const ZoneIdMap& IdMap();
    HRESULT ReadIdMap();

    /// The first zone whose default rule is most like the machine's.
    StringView MachineWindowsId() const;
    String MachineIanaId();

    String IanaToWindowsId(StringView ianaId);
    /// Without daylight time, a zone's standard offset in minutes gives an "Etc" id where there is one.
    String WindowsToIanaId(StringView windowsId, std::optional<LONGLONG> fixedOffset = std::nullopt);
    String ConvertWindowsId(StringView windowsId, bool daylight);

    /// The long name of a Windows zone's main IANA zone ends with the generic name.
    std::optional<IanaDisplayNames> DisplayNames(StringView ianaId);

    struct Identity {
        String windowsId;
        String ianaId;
        bool daylight = true;
    };

    /// What an id or a display name of either kind stands for.
    Identity Identify(StringView text);

private:
    StringView MatchRule(const TIME_ZONE_INFORMATION& rule) const noexcept;
    Identity IdentifyIanaId(StringView ianaId);
    Identity IdentifyDisplayName(StringView name);

    SharedZoneTable m_zones;
    WORD m_language;
    std::vector<StringView> m_order;
    std::optional<ZoneIdMap> m_idMap;
};

}  // namespace vemo
