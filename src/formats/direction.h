#pragma once

#include <optional>

#include "platform/text/text.h"
#include "vemo/formats.h"

namespace vemo {

/// 360, 400 or two pi; nothing for unknown units.
std::optional<double> FullCircle(vemoAngularUnits units) noexcept;

/// Whether directions of the type are numbers, as all known ones are but the quadrant bearing.
constexpr bool IsNumericDirection(vemoDirectionType type) noexcept {
    return type >= vemoDirectionNorthAzimuth && type <= vemoDirectionPolar;
}

constexpr bool IsKnownDirection(vemoDirectionType type) noexcept {
    return IsNumericDirection(type) || type == vemoDirectionQuadrantBearing;
}

/// A direction in the plane, by default east. What cannot be used or expressed gives nothing.
class Direction {
public:
    Direction() = default;

    static std::optional<Direction> FromAngle(double angle, vemoDirectionType type, vemoAngularUnits units) noexcept;
    /// For a known type.
    static std::optional<Direction> FromText(StringView text, vemoDirectionType type, vemoAngularUnits units);

    /// With `negative`, an angle above a half circle is given as a negative one.
    std::optional<double> Angle(vemoDirectionType type, vemoAngularUnits units, bool negative) const noexcept;
    /// For a known type. With unknown units the number is left out.
    String Text(vemoDirectionType type, vemoAngularUnits units, LONG decimals, bool negative) const;

private:
    static std::optional<Direction> FromPolar(double radians) noexcept;
    String BearingText(vemoAngularUnits units, LONG decimals) const;

    double m_polar = 0;  ///< Radians counter-clockwise from east, below a full circle.
};

}  // namespace vemo
