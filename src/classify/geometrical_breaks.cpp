#include <algorithm>
#include <cmath>
#include <numeric>

#include "classify/breaks.h"

namespace vemo {
namespace {

/// The widest class of a candidate series is at most this many times the narrowest.
constexpr double kLargestRatio = 100'000;
constexpr int kRatioSteps = 64;
constexpr double kSmallestSpread = 2.2250738585072014e-302;

/// The weight of the values below any fraction of their range.
class CumulativeWeights {
public:
    CumulativeWeights(Histogram histogram, double min, double spread) {
        m_points.reserve(histogram.Size());
        for (std::size_t i = 0; i < histogram.Size(); ++i) {
            m_points.push_back({(histogram.values[i] - min) / spread, static_cast<double>(histogram.frequencies[i])});
        }
        if (!std::ranges::is_sorted(m_points, {}, &Point::fraction)) std::ranges::sort(m_points, {}, &Point::fraction);
        for (Point& point : m_points) point.weightUpTo = m_total += point.weightUpTo;
    }

    double Total() const noexcept { return m_total; }

    double Below(double fraction) const noexcept {
        const auto above = std::ranges::lower_bound(m_points, fraction, {}, &Point::fraction);
        return above == m_points.begin() ? 0 : std::prev(above)->weightUpTo;
    }

private:
    struct Point {
        double fraction;
        double weightUpTo;
    };

    std::vector<Point> m_points;
    double m_total = 0;
};

/// Keeps the series whose classes come closest to equal weights; the earliest wins a tie.
class SeriesContest {
public:
    SeriesContest(const CumulativeWeights& weights, std::size_t classes) : m_weights(weights), m_edges(classes) {}

    /// A series whose classes `first` to `last` have the width `powers[0]`; each class further out has the next.
    void Enter(std::span<const double> powers, std::size_t first, std::size_t last) {
        double sum = 0;
        for (std::size_t i = 0; i < m_edges.size(); ++i)
            m_edges[i] = sum += powers[i < first ? first - i : i > last ? i - last : 0];

        const double share = m_weights.Total() / static_cast<double>(m_edges.size());
        double score = 0;
        double before = 0;
        for (std::size_t i = 0; i < m_edges.size() && score < m_bestScore; ++i) {
            const double upTo = i + 1 < m_edges.size() ? m_weights.Below(m_edges[i] / sum) : m_weights.Total();
            score += (upTo - before - share) * (upTo - before - share);
            before = upTo;
        }
        if (score >= m_bestScore) return;
        m_bestScore = score;
        m_best = m_edges;
    }

    /// The upper edge of a class of the winner, as a fraction of the range.
    double Fraction(std::size_t index) const noexcept { return m_best[index] / m_best.back(); }

private:
    const CumulativeWeights& m_weights;
    std::vector<double> m_edges;
    std::vector<double> m_best;
    double m_bestScore = HUGE_VAL;
};

/// Calls `use` with the powers of each candidate ratio, a growing one and its inverse in turn.
template <class Use>
void ForEachRatio(std::size_t classes, Use use) {
    const double ratioStep = std::pow(kLargestRatio, 1 / (static_cast<double>(classes - 1) * kRatioSteps));
    std::vector<double> powers(classes);
    for (int exponent = 1; exponent <= kRatioSteps; ++exponent) {
        const double growing = std::pow(ratioStep, exponent);
        for (const double ratio : {growing, 1 / growing}) {
            for (std::size_t i = 0; i < classes; ++i) powers[i] = std::pow(ratio, static_cast<double>(i));
            use(powers);
        }
    }
}

void EnterCandidates(SeriesContest& contest, std::size_t classes) {
    contest.Enter(std::vector{1.0}, 0, classes - 1);
    ForEachRatio(classes, [&](std::span<const double> powers) {
        for (std::size_t pivot = 0; pivot + 1 < classes; ++pivot) contest.Enter(powers, pivot, pivot);
    });
    if (classes % 2 != 0 || classes < 4) return;
    ForEachRatio(classes, [&](std::span<const double> powers) { contest.Enter(powers, classes / 2 - 1, classes / 2); });
}

}  // namespace

std::optional<Breaks> GeometricalBreaks(Histogram histogram, std::size_t classes) {
    const auto [min, max] = std::ranges::minmax(histogram.values);
    const double spread = max - min;
    if (!std::isfinite(spread) || std::ranges::any_of(histogram.values, [](double value) { return std::isnan(value); }))
        return std::nullopt;

    Breaks breaks{min};
    if (classes == 1 || spread < kSmallestSpread) {
        for (std::size_t i = 1; i < classes; ++i)
            breaks.push_back(static_cast<double>(i) * spread / static_cast<double>(classes) + min);
    } else {
        const CumulativeWeights weights(histogram, min, spread);
        SeriesContest contest(weights, classes);
        EnterCandidates(contest, classes);
        for (std::size_t i = 0; i + 1 < classes; ++i) breaks.push_back(min + spread * contest.Fraction(i));
    }
    breaks.push_back(max);
    std::partial_sum(breaks.begin(), breaks.end(), breaks.begin(), [](double a, double b) { return std::max(a, b); });
    return breaks;
}

}  // namespace vemo
