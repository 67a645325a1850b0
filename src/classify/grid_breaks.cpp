// Every grid is walked by a running sum, not by multiplying: stored legends hold exactly those breaks.
#include <cmath>

#include "classify/breaks.h"

namespace vemo {
namespace {

/// The part of a step by which a running sum may miss its goal.
constexpr double kRoundingSlack = 1e-9;

enum class Walk { Done, Endless, TooFine };

/// Visits `x`, `x + step` and so on while they are `inside`.
template <class Inside, class Visit>
Walk WalkGrid(double x, double step, double end, Inside inside, Visit visit) {
    for (std::size_t points = 0; inside(x); x += step) {
        if (std::isinf(end) || x + step == x) return Walk::Endless;
        if (++points > kMostGridClasses) return Walk::TooFine;
        visit(x);
    }
    return Walk::Done;
}

std::optional<Breaks> Outcome(Walk walk, Breaks breaks) {
    if (walk == Walk::TooFine) return std::nullopt;
    return walk == Walk::Done ? std::move(breaks) : Breaks();
}

}  // namespace

Breaks EqualIntervalBreaks(Range range, std::size_t classes) {
    const double step = (range.max - range.min) / static_cast<double>(classes);
    Breaks breaks{range.min};
    while (breaks.size() < classes) breaks.push_back(breaks.back() + step);
    breaks.push_back(range.max);
    return breaks;
}

std::optional<Breaks> DefinedIntervalBreaks(Range range, double width) {
    const double widthsToMin = std::trunc(range.min / width);
    if (!std::isfinite(range.max - range.min) || !std::isfinite(width) || std::abs(widthsToMin) >= 0x1p31)
        return std::nullopt;

    // A negative minimum that is a multiple of the width appears twice; legends rely on that.
    Breaks breaks{range.min, (widthsToMin + (range.min >= 0 ? 1 : 0)) * width};
    while (breaks.back() < range.max) {
        if (range.max - breaks.back() < kRoundingSlack * width) {
            breaks.back() = range.max;
        } else if (breaks.size() > kMostGridClasses) {
            return std::nullopt;
        } else {
            breaks.push_back(breaks.back() + width);
        }
    }
    return breaks;
}

std::optional<Breaks> OpenDeviationBreaks(Range range, DeviationGrid grid, bool meanCentered) {
    const double step = grid.Step();
    if (step == 0) return Breaks{range.min, range.max};
    const double offset = meanCentered ? step / 2 : 0;
    const double start = std::floor((range.min - grid.mean + offset) / step) * step + grid.mean - offset;

    Breaks breaks{range.min};
    const Walk walk = WalkGrid(
        start, step, range.max, [&](double x) { return x < range.max; },
        [&](double x) {
            if (x > range.min) breaks.push_back(x);
        });
    breaks.push_back(range.max);
    return Outcome(walk, std::move(breaks));
}

std::optional<Breaks> BoundedDeviationBreaks(Range range, DeviationGrid grid) {
    const double step = grid.Step();
    if (step == 0) return Breaks{range.min, range.min};  // Not the maximum: callers rely on the repeated break.
    const double reach = 3 * grid.deviation;
    const double low = grid.interval > 1 ? std::floor((step / 2 - reach) / step) * step + grid.mean - step / 2
                                         : grid.mean - reach + step / 2;
    const double high = grid.mean + reach - step / 2;
    if (step < 0 || high < low) return Breaks();

    // A grid point on the minimum repeats it as a break (20, 20, 40): legends rely on that.
    Breaks breaks{range.min};
    const Walk walk = WalkGrid(
        low, step, high, [&](double x) { return x <= high + kRoundingSlack * step; },
        [&](double x) {
            if (x >= range.min && x <= range.max) breaks.push_back(x);
        });
    if (breaks.size() == 1) {
        breaks.clear();
    } else if (range.max > breaks.back()) {
        breaks.push_back(range.max);
    }
    return Outcome(walk, std::move(breaks));
}

}  // namespace vemo
