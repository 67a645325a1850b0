#include "classify/statistics.h"

#include <algorithm>
#include <cmath>

namespace vemo {

void Statistics::AddValue(double value) {
    if (std::isnan(value)) return;
    m_values.push_back(value);
    m_min = Count() == 1 ? value : std::min(m_min, value);
    m_max = Count() == 1 ? value : std::max(m_max, value);
    m_sum += value;

    // Welford's update, which does not lose a small spread on large values.
    const double step = value - m_runningMean;
    m_runningMean += step / static_cast<double>(Count());
    m_squares += step * (value - m_runningMean);
}

double Statistics::StandardDeviation(bool ofSample) const noexcept {
    return Count() < 2 ? 0 : std::sqrt(m_squares / static_cast<double>(ofSample ? Count() - 1 : Count()));
}

std::size_t Statistics::FrequencyClassCount(LONG intervals, LONG index) noexcept {
    const double size = FrequencyIntervalSize(intervals);
    if (!(size > 0) || std::isinf(size)) return index == 0 ? Count() : 0;

    if (m_sortedCount != Count()) std::ranges::sort(m_values);
    m_sortedCount = Count();
    const auto intervalOf = [&](double value) {
        return std::min<double>(std::floor((value - m_min) / size), intervals - 1);
    };
    return std::ranges::equal_range(m_values, static_cast<double>(index), {}, intervalOf).size();
}

}  // namespace vemo
