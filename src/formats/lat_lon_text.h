// Latitudes and longitudes as degrees, minutes and seconds.
#pragma once

#include "formats/angle_marks.h"
#include "formats/numeric_text.h"

namespace vemo {

/// The magnitude of an angle. The degrees are whole, but may exceed every integer type.
struct Sexagesimal {
    double degrees = 0;
    LONG minutes = 0;
    double seconds = 0;

    /// Of a finite angle in degrees.
    static Sexagesimal Of(double angle) noexcept;

    /// Moves on to the start of the next minute.
    void CarrySeconds() noexcept;
};

struct LatLonSettings {
    VARIANT_BOOL showDirections = VARIANT_TRUE;
    VARIANT_BOOL isLatitude = VARIANT_FALSE;
    VARIANT_BOOL showZeroMinutes = VARIANT_TRUE;
    VARIANT_BOOL showZeroSeconds = VARIANT_TRUE;
    VARIANT_BOOL showDecimalMinutes = VARIANT_FALSE;
    AngleMarks marks;
};

String LatLonText(double value, const LatLonSettings& settings, const NumericSettings& number);
double LatLonValue(StringView text, const LatLonSettings& settings, const NumericSettings& number);

}  // namespace vemo
