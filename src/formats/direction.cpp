/*
 * Converts directions between numeric angles, quadrant bearings and units by way of one form,
 * polar radians. FromAngle and FromText lead into that form and end in FromPolar, which refuses
 * numbers that are not finite and brings the others into one turn. Angle and BearingText lead out
 * of it, and Text chooses between them by type.
 */
#include "formats/direction.h"

#include <cmath>
#include <numbers>

#include "formats/angle_text.h"

namespace vemo {
namespace {

constexpr double kPi = std::numbers::pi;

// Takes away whole turns, rounding their number down so that negative angles come up into range:
// -90 in a circle of 360 is -1 turn and gives 270.
double Normalized(double angle, double circle) noexcept {
    const double turned = angle - std::floor(angle / circle) * circle;
    // Rounding can leave a tiny negative angle on the full circle, and a huge one anywhere.
    return turned > 0 && turned < circle ? turned : 0;
}

/// Turns an angle of a numeric type into a polar one, and just as well back.
double Mirrored(double angle, vemoDirectionType type, double circle) noexcept {
    if (type == vemoDirectionPolar) return angle;
    // Azimuths run clockwise from north or south and polar angles the other way from east, so the
    // two add up to a fixed sum. A north azimuth of 30 degrees is polar 60; one of 120 gives -30,
    // which the callers still have to normalize.
    return circle * (type == vemoDirectionNorthAzimuth ? 0.25 : 0.75) - angle;
}

double FromRadians(double radians, vemoAngularUnits units, double circle) noexcept {
    return units == vemoAngularRadians ? radians : radians * (circle / 2) / kPi;
}

// The angle of a bearing starts at north or south and opens towards east or west. With 30 degrees,
// NE gives 60, SW 240 and NW 120; SE gives -60, which FromPolar turns into 300.
double PolarOfBearing(double radians, Quadrant quadrant) noexcept {
    if (quadrant == Quadrant::NorthEast) return kPi / 2 - radians;
    if (quadrant == Quadrant::SouthEast) return radians - kPi / 2;
    return quadrant == Quadrant::SouthWest ? 3 * kPi / 2 - radians : radians + kPi / 2;
}

}  // namespace

std::optional<double> FullCircle(vemoAngularUnits units) noexcept {
    if (units == vemoAngularDecimalDegrees || units == vemoAngularDegreesMinutesSeconds) return 360;
    if (units == vemoAngularGrads || units == vemoAngularGons) return 400;
    if (units == vemoAngularRadians) return 2 * kPi;
    return std::nullopt;
}

std::optional<Direction> Direction::FromPolar(double radians) noexcept {
    if (!std::isfinite(radians)) return std::nullopt;
    Direction direction;
    direction.m_polar = Normalized(radians, 2 * kPi);
    return direction;
}

std::optional<Direction> Direction::FromAngle(double angle, vemoDirectionType type, vemoAngularUnits units) noexcept {
    const auto circle = FullCircle(units);
    // A quadrant bearing is refused here as well, because a bare number does not tell its
    // quadrant.
    if (!circle || !IsNumericDirection(type)) return std::nullopt;
    // Mirrored before the change to radians, while whole degrees and grads are still exact.
    const double polar = Mirrored(angle, type, *circle);
    return FromPolar(units == vemoAngularRadians ? polar : polar * kPi / (*circle / 2));
}

std::optional<Direction> Direction::FromText(StringView text, vemoDirectionType type, vemoAngularUnits units) {
    const auto circle = FullCircle(units);
    if (!circle || text.empty()) return std::nullopt;
    std::optional<Bearing> bearing;
    if (type == vemoDirectionQuadrantBearing) {
        bearing = SplitBearing(text);
        if (!bearing) return std::nullopt;
    }
    const auto angle = ReadAngle(bearing ? bearing->angle : text, units);
    if (!angle) return std::nullopt;
    const double radians = *angle * (2 * kPi / *circle);
    return FromPolar(bearing ? PolarOfBearing(radians, bearing->quadrant) : Mirrored(radians, type, 2 * kPi));
}

std::optional<double> Direction::Angle(vemoDirectionType type, vemoAngularUnits units, bool negative) const noexcept {
    const auto circle = FullCircle(units);
    if (!circle || !IsNumericDirection(type)) return std::nullopt;
    const double angle = Normalized(Mirrored(FromRadians(m_polar, units, *circle), type, *circle), *circle);
    // Exactly half a circle stays positive: in degrees 180 remains 180, while 330 becomes -30.
    return negative && angle > *circle / 2 ? angle - *circle : angle;
}

String Direction::Text(vemoDirectionType type, vemoAngularUnits units, LONG decimals, bool negative) const {
    if (type == vemoDirectionQuadrantBearing) return BearingText(units, decimals);
    const auto angle = Angle(type, units, negative);
    // Unknown units give an empty number, not a failure: hosts fill their fields from each call in turn.
    return angle ? AngleText(*angle, units, decimals) : String();
}

String Direction::BearingText(vemoAngularUnits units, LONG decimals) const {
    const bool north = m_polar < kPi;
    // The comparisons place the four axes: due east reads as N 90 E, due north as N 0 E, due west
    // as S 90 W and due south as S 0 W.
    const bool east = m_polar <= kPi / 2 || m_polar > 3 * kPi / 2;
    // The distance from the north or south axis, at most a quarter circle: polar 300 degrees is 30
    // from 270, so S 30 E.
    const double radians = std::abs(m_polar - (north ? kPi / 2 : 3 * kPi / 2));
    const auto circle = FullCircle(units);
    const String angle = circle ? AngleText(FromRadians(radians, units, *circle), units, decimals) : String();
    return (north ? u"N " : u"S ") + angle + (east ? u" E" : u" W");
}

}  // namespace vemo
