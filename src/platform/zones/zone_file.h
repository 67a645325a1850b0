// The files of the system's tzdata, and the TZ string with which each of them closes.
#pragma once

#include "platform/zones/zone_rule.h"

namespace vemo {

/// The folder's "tzdata.zi", the source its zones were compiled from; empty unless that is a file, which a pipe or a
/// device is not: opening one could wait for ever.
std::string ZoneSourcePath();

/// Empty unless the id is well formed and has a file. Ids come from outside, and never lead out of the zone folder.
std::string ZoneFilePath(StringView id);

/// The zone that a link of tzdata's source names, such as "Europe/Kyiv" for "Europe/Kiev"; empty for any other id.
std::string ZoneLinkTarget(StringView id);

/// The rule of a text such as "CET-1CEST,M3.5.0,M10.5.0/3", without names. Daylight time is always the later time.
/// The rule's form cannot hold a change outside the hours of its day: that is moved to the nearest second within.
std::optional<TIME_ZONE_INFORMATION> ParseTzString(std::string_view text);

/// The rule that a zone follows after its last listed change.
std::optional<TIME_ZONE_INFORMATION> ReadClosingRule(StringView id);

}  // namespace vemo
