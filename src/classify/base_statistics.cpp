/*
 * Feeds values to `m_statistics` and hands its counts out through HRESULT methods, limited to what
 * a LONG can hold.
 */
#include "classify/base_statistics.h"

namespace vemo {
namespace {

LONG Capped(std::size_t count) noexcept { return static_cast<LONG>(std::min<std::size_t>(count, INT32_MAX)); }

}  // namespace

HRESULT BaseStatistics::Reset(VARIANT_BOOL) noexcept {
    // The sample option and the number of intervals survive a reset.
    m_statistics.Reset();
    return S_OK;
}

HRESULT BaseStatistics::AddValue(double value) noexcept try {
    m_statistics.AddValue(value);
    return S_OK;
}
CATCH_RETURN

HRESULT BaseStatistics::get_Count(LONG* count) noexcept { return CopyOut(Capped(m_statistics.Count()), count); }

HRESULT BaseStatistics::get_FrequencyClassCount(LONG index, LONG* count) noexcept {
    // Zero goes out first, so a refused index still leaves a defined count.
    RETURN_IF_FAILED(CopyOut(0, count));
    if (index < 0 || index >= m_intervals) return E_INVALIDARG;
    return CopyOut(Capped(m_statistics.FrequencyClassCount(m_intervals, index)), count);
}

}  // namespace vemo
