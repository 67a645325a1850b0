// Where the Windows-style zones, and the IANA ids that belong to them, are read from and written to.
#pragma once

#include <memory>

#include "platform/zones/windows_zones.h"

namespace vemo {

using SharedZoneTable = std::shared_ptr<const ZoneTable>;

/// From IANA id to Windows id.
using ZoneIdMap = std::map<String, String, std::less<>>;

/// Adds the zone "UTC" unless the table has one.
SharedZoneTable AddUtcZone(ZoneTable zones);

/// The zones of the registry; without its key, the built-in ones. Like a file's, they always include "UTC".
SharedZoneTable ReadRegistryZones();
HRESULT ReadOverrideZones(StringView path, SharedZoneTable& zones);
HRESULT WriteZones(const ZoneTable& zones, StringView path);

/// Leaves out the entries whose Windows id is not among the zones.
HRESULT ReadZoneIdMap(StringView path, const ZoneTable& zones, ZoneIdMap& map);

}  // namespace vemo
