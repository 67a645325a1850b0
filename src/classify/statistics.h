#pragma once

#include <cmath>
#include <vector>

#include "vemo/platform/types.h"

namespace vemo {

/// A sum that carries the part each addition rounds away, so that it stays within a unit or two of the exact sum.
class CompensatedSum {
public:
    void Add(double value) noexcept;
    /// Not finite once an addition was.
    double Total() const noexcept { return std::isfinite(m_sum) ? m_sum + m_lost : m_sum; }

private:
    double m_sum = 0;
    double m_lost = 0;
};

/// Running statistics of a stream of values. Every result is 0 while there is no value.
class Statistics {
public:
    void Reset() noexcept { *this = {}; }
    void AddValue(double value);

    std::size_t Count() const noexcept { return m_values.size(); }
    double Minimum() const noexcept { return m_min; }
    double Maximum() const noexcept { return m_max; }
    double Sum() const noexcept { return m_sum.Total(); }
    /// Within the minimum and the maximum, where rounding could put it just outside.
    double Mean() const noexcept;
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
    CompensatedSum m_sum;
    // The deviation is gathered about the first value: the differences from it are exact for data that lies within
    // a factor of two of it, so a small spread on a large offset keeps all its digits.
    double m_shift = 0;
    double m_shiftedMean = 0;
    double m_squares = 0;
};

}  // namespace vemo
