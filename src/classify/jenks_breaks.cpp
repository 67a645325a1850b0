// A local search, not the optimum: published maps hold the breaks that exactly these steps give.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <compare>

#include "classify/class_sums.h"

namespace vemo {
namespace {

using Run = ClassSums::Run;
using Sums = ClassSums::Sums;

/// Class j holds the entries from `bounds[j]` up to, but without, `bounds[j + 1]`, and never none.
using Bounds = std::vector<std::size_t>;

class BreakSearch {
public:
    BreakSearch(Histogram histogram, std::size_t classes)
        : m_values(histogram.values), m_sums(histogram), m_classes(classes) {
        for (std::size_t j = 0; j <= classes; ++j) m_bounds.push_back(j * histogram.Size() / classes);
    }

    Breaks Search() {
        Reassign();
        if (Sweep()) {
            Sweep();
            Reassign();
        }
        // A first class of one value repeats it as a break: stored legends hold exactly these breaks.
        Breaks breaks{m_values.front()};
        for (std::size_t j = 1; j <= m_classes; ++j) breaks.push_back(m_values[m_bounds[j] - 1]);
        return breaks;
    }

private:
    /// Two neighbouring classes as they were when a pass began.
    struct Rivals {
        Run own;
        Run other;
        double ownMean;
        double otherMean;
        double margin;  ///< Distances to the two means that differ by less are too close to call.

        bool AreApart() const noexcept { return std::abs(ownMean - otherMean) > 2 * margin; }
        double Middle() const noexcept { return (ownMean + otherMean) / 2; }
    };

    /// Compares the sums of squares of two ways to split the same entries.
    std::partial_ordering CompareSquares(std::span<const std::size_t> a, std::span<const std::size_t> b) {
        const auto total = [&](std::span<const std::size_t> bounds, Sums (ClassSums::*sumsOf)(Run)) {
            Sums all{0, 0};
            for (std::size_t j = 0; j + 1 < bounds.size(); ++j) {
                const Sums one = (m_sums.*sumsOf)({bounds[j], bounds[j + 1]});
                all.squares += one.squares;
                all.squaresError += one.squaresError + DBL_EPSILON * std::abs(all.squares);
            }
            return all;
        };
        const Sums first = total(a, &ClassSums::Estimate);
        const Sums second = total(b, &ClassSums::Estimate);
        if (std::ranges::equal(a, b)) return std::partial_ordering::equivalent;
        if (std::abs(first.squares - second.squares) > first.squaresError + second.squaresError)
            return first.squares <=> second.squares;
        return total(a, &ClassSums::Exact).squares <=> total(b, &ClassSums::Exact).squares;
    }

    Rivals RivalsOf(const Bounds& before, std::size_t own, std::size_t other) {
        const Run ownRun{before[own], before[own + 1]};
        const Run otherRun{before[other], before[other + 1]};
        const Sums ours = m_sums.Estimate(ownRun);
        const Sums theirs = m_sums.Estimate(otherRun);
        const double magnitude = std::abs(m_values[m_bounds[own]]) + std::abs(m_values[m_bounds[own + 1] - 1]) +
                                 std::abs(ours.mean) + std::abs(theirs.mean);
        const double margin = m_sums.IsRegular() ? ours.meanError + theirs.meanError + 4 * DBL_EPSILON * magnitude : 0;
        return {ownRun, otherRun, ours.mean, theirs.mean, margin};
    }

    bool IsNearerOther(double x, const Rivals& rivals) {
        const double lead = std::abs(x - rivals.ownMean) - std::abs(x - rivals.otherMean);
        if (std::abs(lead) > rivals.margin) return lead > 0;
        return std::abs(x - m_sums.Exact(rivals.own).mean) > std::abs(x - m_sums.Exact(rivals.other).mean);
    }

    /// Hands the entries of class j to the neighbours whose means, as of `before`, are nearer.
    void ReassignClass(const Bounds& before, std::size_t j) {
        const auto previous = j > 0 ? std::optional(RivalsOf(before, j, j - 1)) : std::nullopt;
        const auto next = j + 1 < m_classes ? std::optional(RivalsOf(before, j, j + 1)) : std::nullopt;
        const bool canSkip = m_sums.IsRegular() && (!previous || previous->AreApart()) && (!next || next->AreApart());

        const std::size_t end = m_bounds[j + 1];
        for (std::size_t i = m_bounds[j]; i < end; ++i) {
            const double x = m_values[i];
            if (previous && i + 1 != end && IsNearerOther(x, *previous)) {
                m_bounds[j] = i + 1;
            } else if (next && i != m_bounds[j] && IsNearerOther(x, *next)) {
                m_bounds[j + 1] = i;
                return;
            } else if (canSkip && (!previous || x > previous->Middle() + previous->margin)) {
                // Everything from here to just short of the next class's half stays.
                if (!next) return;
                const auto rest = m_values.subspan(i + 1, end - i - 1);
                i += std::ranges::lower_bound(rest, next->Middle() - next->margin) - rest.begin();
            }
        }
    }

    /// Moves entries to the nearest mean for as long as that lowers the sum of squares.
    void Reassign() {
        for (;;) {
            const Bounds before = m_bounds;
            for (std::size_t j = 0; j < m_classes; ++j) ReassignClass(before, j);
            const auto order = CompareSquares(before, m_bounds);
            if (order < 0) m_bounds = before;
            if (!(order > 0)) return;
        }
    }

    /// Moves the bound between classes j - 1 and j an entry at a time while that lowers their sum of squares.
    bool Shift(std::size_t j, int direction) {
        for (bool moved = false;; moved = true) {
            const std::size_t tried[] = {m_bounds[j - 1], m_bounds[j] + direction, m_bounds[j + 1]};
            if (tried[1] == tried[0] || tried[1] == tried[2] || !(CompareSquares({&m_bounds[j - 1], 3}, tried) > 0))
                return moved;
            m_bounds[j] = tried[1];
        }
    }

    bool Sweep() {
        bool moved = false;
        for (std::size_t j = 1; j < m_classes; ++j) moved |= Shift(j, +1);
        for (std::size_t j = m_classes - 1; j >= 1; --j) moved |= Shift(j, -1);
        return moved;
    }

    std::span<const double> m_values;
    ClassSums m_sums;
    std::size_t m_classes;
    Bounds m_bounds;
};

}  // namespace

std::optional<Breaks> JenksBreaks(Histogram histogram, std::size_t classes) try {
    return BreakSearch(histogram, classes).Search();
} catch (const Variance_Error&) {
    return std::nullopt;
}

}  // namespace vemo
