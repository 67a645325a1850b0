// Angles as surveyors write them. The decimal point is "." in every locale.
#pragma once

#include <optional>

#include "platform/text/text.h"
#include "vemo/formats.h"

namespace vemo {

/// A number, or "45-30-45" for degrees, minutes and seconds.
String AngleText(double angle, vemoAngularUnits units, LONG decimals);

/// Reads a whole text. Degrees, minutes and seconds may also be 45^30'45", or packed as 45.3045.
std::optional<double> ReadAngle(StringView text, vemoAngularUnits units);

enum class Quadrant { NorthEast = 1, SouthEast, SouthWest, NorthWest };

struct Bearing {
    Quadrant quadrant;
    StringView angle;
};

/// Takes "S 30 E" or "30-2" apart.
std::optional<Bearing> SplitBearing(StringView text) noexcept;

}  // namespace vemo
