// The Japanese eras, which an administrator can extend in the registry. docs/settings.md says how.
#pragma once

#include "calendars/calendar.h"

namespace vemo::DateTimeSupport {

/// The eras as the registry has them now, the newest first.
std::vector<EraInfo> ReadJapaneseErasFromRegistry();

/// The same, as they were when first asked for.
const std::vector<EraInfo>& GetJapaneseEras();

}  // namespace vemo::DateTimeSupport
