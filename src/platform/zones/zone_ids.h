// What ICU knows of zones: their ids, how those map to Windows ids, and their names. An unknown id gives an empty text.
// The Windows ids also reach the zones and links of the system's tzdata that came after ICU's data.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/text/text.h"

namespace vemo {

/// Canonical ids keep their oldest spelling, such as "Asia/Calcutta".
VEMO_PLATFORM_SERVICE String CanonicalZoneId(StringView id);
/// A link without a Windows id of its own takes that of the zone it names.
VEMO_PLATFORM_SERVICE String WindowsIdOfZone(StringView ianaId);

/// The zones of the system's tzdata that ICU's data lacks and the Windows mapping names, such as
/// "America/Ciudad_Juarez".
VEMO_PLATFORM_SERVICE std::vector<String> ZonesMissingFromIcu();

/// Each Windows id with its main IANA zone.
VEMO_PLATFORM_SERVICE const std::map<String, String, std::less<>>& MainZonesOfWindowsIds();

/// In milliseconds, east of Greenwich positive.
struct ZoneOffsets {
    LONG raw = 0;
    LONG daylightSaving = 0;
};

/// By the rule that a zone follows from now on.
VEMO_PLATFORM_SERVICE std::optional<ZoneOffsets> StandingOffsets(StringView ianaId);

/// The canonical zones.
VEMO_PLATFORM_SERVICE const std::map<String, ZoneOffsets, std::less<>>& IanaZones();

/// In English.
String CityOfZone(StringView ianaId);

struct ZoneNames {
    String standardOffset;  ///< "GMT+01:00"
    String daylightOffset;  ///< "GMT+02:00"
    String location;        ///< "Germany Time"
    String generic;         ///< "Central European Time"
    String standard;        ///< "Central European Standard Time"
};

/// In a language, or in English when that is unknown. Null for an unknown zone. They live as long as the process.
VEMO_PLATFORM_SERVICE const ZoneNames* NamesOfZone(StringView ianaId, WORD language);

}  // namespace vemo
