/*
 * Checks the settings and hands the histogram's range, with the mean, deviation and interval, to
 * one of two break makers: the bounded one when validation is on, the open one when it is off.
 */
#include "classify/standard_deviation.h"

namespace vemo {
namespace {

constexpr Range kValidIntervals{0.25, 2};

}  // namespace

HRESULT StandardDeviation::put_DeviationInterval(double interval) noexcept {
    // With validation both ends, 0.25 and 2, are allowed; without it anything above zero is. A
    // refused interval leaves the old one in place.
    const bool refused = m_validate ? interval < kValidIntervals.min || interval > kValidIntervals.max : interval <= 0;
    return refused ? E_INVALIDARG : Store(m_interval, interval);
}

HRESULT StandardDeviation::ComputeBreaks(Histogram histogram, LONG& classCount) {
    if (classCount < 1) return E_INVALIDARG;
    const auto range = histogram.Ends();
    if (!range) return NoClasses(classCount);
    // Tested after the range, so an empty histogram is answered by NoClasses even if the mean or
    // the deviation was not given.
    if (!m_mean || !m_deviation) return E_FAIL;
    if (!m_validate && *m_deviation < 0) return E_INVALIDARG;

    const DeviationGrid grid{*m_mean, *m_deviation, m_interval};
    // A validated grid ignores the mean-centred flag: legends drawn from validated breaks were made without it.
    auto breaks = m_validate ? BoundedDeviationBreaks(*range, grid) : OpenDeviationBreaks(*range, grid, m_meanCentered);
    return breaks ? Keep(std::move(*breaks), classCount) : E_INVALIDARG;
}

}  // namespace vemo
