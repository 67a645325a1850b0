// The machine's zone: what `TZ` names at the time of the call, or else the system's setting.
#pragma once

#include "platform/zones/zone_rule.h"

namespace vemo {

inline constexpr StringView kUnknownZoneId = u"Etc/Unknown";

/// The IANA id; `kUnknownZoneId` when the setting is a bare rule or names no zone.
VEMO_PLATFORM_SERVICE String MachineZoneId();

/// The rule that the machine's zone follows from now on, without names. UTC when the setting means nothing.
VEMO_PLATFORM_SERVICE TIME_ZONE_INFORMATION MachineRule();

struct MachineTimeZone {
    String keyName;              ///< The Windows id, or empty.
    TIME_ZONE_INFORMATION rule;  ///< The default rule of that id's record; without one, `MachineRule`.
    bool isDaylightTime = false;
};

VEMO_PLATFORM_SERVICE MachineTimeZone GetTimeZoneInformation();

VEMO_PLATFORM_SERVICE SYSTEMTIME GetSystemTime() noexcept;
VEMO_PLATFORM_SERVICE SYSTEMTIME GetLocalTime();

}  // namespace vemo
