/*
 * Gives the mean and squared deviations of a run in two ways. The constructor builds running
 * totals if the histogram is regular, and `Estimate` subtracts two of them; without totals it
 * falls back on `Exact`, which walks the entries and remembers its answers. Both throw for a run
 * without positive weight.
 */
#include "classify/class_sums.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vemo {
namespace {

constexpr std::size_t kMostRememberedRuns = 4096;

/// Beyond these magnitudes squares overflow or vanish, and the error bounds do not hold.
bool IsModerate(double value) noexcept { return value == 0 || (std::abs(value) > 1e-100 && std::abs(value) < 1e100); }

}  // namespace

ClassSums::ClassSums(Histogram histogram) : m_histogram(histogram) {
    // Needs at least one entry, because `std::ranges::min` has no result for an empty range.
    const bool regular = std::ranges::all_of(histogram.values, IsModerate) &&
                         std::ranges::is_sorted(histogram.values) && std::ranges::min(histogram.frequencies) >= 0;
    if (!regular) return;

    // Offsets from a middle value keep the totals small, so that subtracting them loses fewer
    // digits.
    m_origin = histogram.values[histogram.Size() / 2];
    m_totals.reserve(histogram.Size() + 1);
    // The first entry is all zeros, so entries 2 to 4 are `m_totals[5]` less `m_totals[2]`.
    Totals totals = m_totals.emplace_back();
    for (std::size_t i = 0; i < histogram.Size(); ++i) {
        const long double offset = static_cast<long double>(histogram.values[i]) - m_origin;
        const long double weighted = offset * histogram.frequencies[i];
        totals = {totals.sum + weighted, totals.squares + weighted * offset, totals.weight + histogram.frequencies[i]};
        m_totals.push_back(totals);
    }
}

ClassSums::Sums ClassSums::Estimate(Run run) {
    if (!IsRegular()) return Exact(run);
    const Totals& before = m_totals[run.begin];
    const Totals& upTo = m_totals[run.end];
    const auto weight = static_cast<long double>(upTo.weight - before.weight);
    if (weight <= 0) throw Variance_Error();
    const long double sum = upTo.sum - before.sum;
    const long double offset = sum / weight;
    // Values 1, 2, 6 of weight 1 around origin 2 have sum 3 and squares 17; 17 - 3 * 1 = 14, the
    // squares around their mean 3.
    const long double squares = upTo.squares - before.squares - sum * offset;

    // Adding n terms errs by at most n roundings of the largest partial sum. That holds for the totals, where the
    // largest is bounded by Cauchy-Schwarz, and for the defining sums in plain doubles.
    const auto roundings = static_cast<long double>(run.end - run.begin + 8) / 2;
    const long double sumError = roundings * LDBL_EPSILON * std::sqrt(upTo.squares * upTo.weight);
    const long double totalsError =
        roundings * LDBL_EPSILON * upTo.squares + (2 * std::abs(offset) + sumError / weight) * sumError;
    // Cancellation can leave `squares` slightly below zero, hence the absolute value before the
    // root.
    const long double variance = (std::abs(squares) + totalsError) / weight;
    const long double magnitude = std::abs(m_origin + offset) + sumError / weight + std::sqrt(variance);
    const long double meanError = sumError / weight + roundings * DBL_EPSILON * magnitude;
    // Squares around a mean that is off by e come out larger by weight * e * e, which the last
    // term covers.
    const long double squaresError =
        totalsError + weight * (roundings * DBL_EPSILON * variance + 2 * meanError * meanError);
    return {double(m_origin + offset), double(squares), double(meanError), double(squaresError)};
}

ClassSums::Sums ClassSums::Exact(Run run) {
    if (const auto known = m_exact.find(run); known != m_exact.end()) return known->second;

    LONGLONG weight = 0;
    double sum = 0;
    for (std::size_t i = run.begin; i < run.end; ++i) {
        weight += m_histogram.frequencies[i];
        sum += m_histogram.frequencies[i] * m_histogram.values[i];
    }
    // Irregular histograms come here too, so negative frequencies can cancel the weight.
    if (weight <= 0) throw Variance_Error();

    Sums sums{sum / static_cast<double>(weight), 0};
    for (std::size_t i = run.begin; i < run.end; ++i) {
        const double deviation = m_histogram.values[i] - sums.mean;
        sums.squares += m_histogram.frequencies[i] * (deviation * deviation);
    }
    // Results are returned by value, so dropping them all leaves no caller with a dangling
    // reference.
    if (m_exact.size() == kMostRememberedRuns) m_exact.clear();
    return m_exact[run] = sums;
}

}  // namespace vemo
