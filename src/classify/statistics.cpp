/*
 * Gathers the sum, the extremes and the squared deviations as values arrive, and keeps the values
 * themselves for counting by interval. The count of kept values is the divisor for the mean and
 * the deviation, so a value must enter all of these or none.
 */
#include "classify/statistics.h"

#include <algorithm>
#include <cmath>

namespace vemo {

void CompensatedSum::Add(double value) noexcept {
    const double sum = m_sum + value;
    // Subtracting from the larger operand recovers what rounding dropped: 1e16 + 1 gives 1e16, and
    // the 1 goes to m_lost.
    m_lost += std::abs(m_sum) >= std::abs(value) ? (m_sum - sum) + value : (value - sum) + m_sum;
    m_sum = sum;
}

void Statistics::AddValue(double value) {
    // A single NaN would spoil the sum and the deviation for good.
    if (std::isnan(value)) return;
    m_values.push_back(value);
    const bool first = Count() == 1;
    m_min = first ? value : std::min(m_min, value);
    m_max = first ? value : std::max(m_max, value);
    m_sum.Add(value);

    // Welford's update on the differences from the first value.
    if (first) m_shift = value;
    const double shifted = value - m_shift;
    const double step = shifted - m_shiftedMean;
    m_shiftedMean += step / static_cast<double>(Count());
    // Needs the distance to the mean both before and after its update.
    m_squares += step * (shifted - m_shiftedMean);
}

double Statistics::Mean() const noexcept {
    return m_values.empty() ? 0 : std::clamp(Sum() / static_cast<double>(Count()), m_min, m_max);
}

double Statistics::StandardDeviation(bool ofSample) const noexcept {
    return Count() < 2 ? 0 : std::sqrt(m_squares / static_cast<double>(ofSample ? Count() - 1 : Count()));
}

std::size_t Statistics::FrequencyClassCount(LONG intervals, LONG index) noexcept {
    const double size = FrequencyIntervalSize(intervals);
    // No spread or no usable width: the first interval takes everything.
    if (!(size > 0) || std::isinf(size)) return index == 0 ? Count() : 0;

    // Values are only ever appended, so an equal count means they are still sorted, as equal_range
    // needs.
    if (m_sortedCount != Count()) std::ranges::sort(m_values);
    m_sortedCount = Count();
    const auto intervalOf = [&](double value) {
        // The maximum belongs to the last interval: for 0 to 10 in 5 intervals, 10 / 2 gives 5,
        // which is cut to 4.
        return std::min<double>(std::floor((value - m_min) / size), intervals - 1);
    };
    return std::ranges::equal_range(m_values, static_cast<double>(index), {}, intervalOf).size();
}

}  // namespace vemo
