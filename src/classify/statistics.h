#pragma once

#include <vector>

#include "vemo/platform/types.h"

namespace vemo {

/// Running statistics of a stream of values. Every result is 0 while there is no value.
class Statistics {
public:
    void Reset() noexcept { *this = {}; }
    void AddValue(double value);

    std::size_t Count() const noexcept { return m_values.size(); }
    double Minimum() const noexcept { return m_min; }
    double Maximum() const noexcept { return m_max; }
    double Sum() const noexcept { return m_sum; }
    double Mean() const noexcept { return m_values.empty() ? 0 : m_sum / static_cast<double>(Count()); }
    double StandardDeviation(bool ofSample) const noexcept;

    double FrequencyIntervalSize(LONG intervals) const noexcept {
        return intervals > 0 ? (m_max - m_min) / intervals : 0;
    }
    std::size_t FrequencyClassCount(LONG intervals, LONG index) noexcept;

private:
    std::vector<double> m_values;  ///< Kept because the intervals depend on the final range.
    std::size_t m_sortedCount = 0;
    double m_min = 0;
    double m_max = 0;
    double m_sum = 0;
    double m_runningMean = 0;
    double m_squares = 0;
};

}  // namespace vemo
