// The Windows-style zones that the platform knows when the registry lists none. They are computed from tzdata.
#pragma once

#include <map>

#include "platform/zones/zone_rule.h"

namespace vemo {

struct ZoneRecord {
    String WindowsID;
    String DisplayName;
    String CustomDescription;
    LONG defaultRuleYear = 0;
    TIME_ZONE_INFORMATION defaultRule;
    std::map<LONG, TIME_ZONE_INFORMATION> dynamicRules;  ///< Each for its own year only.

    friend bool operator==(const ZoneRecord&, const ZoneRecord&) = default;
};

/// By Windows id.
using ZoneTable = std::map<String, ZoneRecord, std::less<>>;

VEMO_PLATFORM_SERVICE ZoneRecord UtcZoneRecord();

/// Made once, and kept for the life of the process. Each year from 1970 to 2099 that the default rule gets wrong has
/// a rule of its own, which is exact unless the year has more than two offsets or changes.
VEMO_PLATFORM_SERVICE const ZoneTable& BuiltInZones();

/// The default rule of such a zone, without the cost of making them all.
std::optional<TIME_ZONE_INFORMATION> BuiltInDefaultRule(StringView windowsId);

}  // namespace vemo
