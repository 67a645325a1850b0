// The mean and the sum of squared deviations of a run of histogram entries.
#pragma once

#include <map>

#include "classify/breaks.h"

namespace vemo {

/// Thrown for a run without weight, which has no mean.
struct Variance_Error {};

/// Natural breaks are defined by comparing sums taken entry by entry, rounding and all. Those take time in proportion
/// to the run, so this class also gives estimates in constant time, with bounds on how far the defining sums can lie
/// from them. A caller needs the defining sums only when the estimates are too close to call.
class ClassSums {
public:
    /// Entries `begin` up to, but without, `end`.
    struct Run {
        std::size_t begin;
        std::size_t end;
        auto operator<=>(const Run&) const = default;
    };

    struct Sums {
        double mean;
        double squares;
        double meanError = 0;
        double squaresError = 0;
    };

    explicit ClassSums(Histogram histogram);

    /// Whether the values ascend and no frequency is negative. If not, the estimates are the defining sums.
    bool IsRegular() const noexcept { return !m_totals.empty(); }

    Sums Estimate(Run run);
    Sums Exact(Run run);

private:
    /// Over the entries before an index, with the values taken from `m_origin`.
    struct Totals {
        long double sum;
        long double squares;
        LONGLONG weight;
    };

    Histogram m_histogram;
    double m_origin = 0;
    std::vector<Totals> m_totals;
    std::map<Run, Sums> m_exact;
};

}  // namespace vemo
