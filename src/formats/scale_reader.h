#pragma once

#include <optional>

#include "formats/scale_settings.h"
#include "platform/nls/locale.h"

namespace vemo {

/// Reads "1:24,000", "24000", "2:48000" or "1 inch = 2,000 feet"; nothing for a text that states no scale.
std::optional<double> ReadScale(StringView text, const ScaleSettings& settings, const NumberLayout& layout);

}  // namespace vemo
