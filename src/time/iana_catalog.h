// The IANA zones as a user interface lists them.
#pragma once

#include <vector>

#include "platform/zones/zone_ids.h"

namespace vemo {

struct IanaDisplayNames {
    String name;           ///< "(GMT+01:00) Germany Time"
    String longName;       ///< "(GMT+01:00) (GMT+02:00) Germany Time"
    String genericSuffix;  ///< " (Central European Time)"; empty when that would repeat the name.
};

/// Nothing for an unknown zone.
std::optional<IanaDisplayNames> DisplayNamesOf(StringView ianaId, WORD language);

/// "Etc/UTC", then the zones by offset, by daylight saving and by name, the "Etc" zones first among their equals.
/// Ids without an area, and the "SystemV" ones, are not listed. The texts live as long as the process.
std::vector<StringView> IanaOrderList(WORD language);

}  // namespace vemo
