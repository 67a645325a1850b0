// The classification methods as plain functions.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "vemo/platform/result.h"

namespace vemo {

struct Range {
    double min;
    double max;
};

/// Values, which should ascend, and one frequency for each.
struct Histogram {
    std::span<const double> values;
    std::span<const LONG> frequencies;

    std::size_t Size() const noexcept { return values.size(); }
    std::optional<Range> Ends() const noexcept {
        return Size() ? std::optional(Range{values.front(), values.back()}) : std::nullopt;
    }
};

/// The edges of the classes: one more than there are classes.
using Breaks = std::vector<double>;

/// The most classes that a grid may have.
inline constexpr std::size_t kMostGridClasses = 1'000'000;

Breaks EqualIntervalBreaks(Range range, std::size_t classes);

/// The minimum, then the multiples of `width`. Nothing for a grid that is not finite or too fine.
std::optional<Breaks> DefinedIntervalBreaks(Range range, double width);

struct DeviationGrid {
    double mean;
    double deviation;
    double interval;  ///< Deviations per class.

    double Step() const noexcept { return deviation * interval; }
};

/// The range's ends and every grid point between them. For this and the next: no breaks when the grid gives no class
/// or cannot be walked, and nothing when it is too fine.
std::optional<Breaks> OpenDeviationBreaks(Range range, DeviationGrid grid, bool meanCentered);

/// The same with only the grid points within three deviations of the mean.
std::optional<Breaks> BoundedDeviationBreaks(Range range, DeviationGrid grid);

/// The rest need 1 <= classes <= histogram size.

/// About the same total frequency in each class; fewer classes when the frequencies, none negative, run out.
Breaks QuantileBreaks(Histogram histogram, std::size_t classes);

/// Widths in the geometric series that spreads the frequencies most evenly. Nothing for values that are not finite.
std::optional<Breaks> GeometricalBreaks(Histogram histogram, std::size_t classes);

/// Classes with a small sum of squared deviations. Nothing when a class comes to have no weight.
std::optional<Breaks> JenksBreaks(Histogram histogram, std::size_t classes);

}  // namespace vemo
