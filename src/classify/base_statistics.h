/*
 * Collects numbers in one `Statistics` object and answers each query from its state at that
 * moment. The two settings, sample and interval count, are kept beside it and passed in by the
 * getters that need them, so they can change after the values have been added.
 */
#pragma once

#include "classify/statistics.h"
#include "module/component.h"
#include "vemo/classify.h"

namespace vemo {

/// What a host gathers about its data before it classifies.
class BaseStatistics final
    : public Component<BaseStatistics, IGenerateStatistics, IStatisticsResults, IFrequencyStatistics> {
public:
    static constexpr ClassInfo kClass{CLSID_BaseStatistics, u"BaseStatistics"};

    HRESULT Reset(VARIANT_BOOL) noexcept override;
    // Only VARIANT_TRUE, which is -1, selects the sample; a host that passes 1 turns it off.
    HRESULT put_StatisticsOption(VARIANT_BOOL sample) noexcept override {
        return Store(m_ofSample, sample == VARIANT_TRUE);
    }
    // The same as `Reset`: callers use the two names alike.
    HRESULT Restart(VARIANT_BOOL flag) noexcept override { return Reset(flag); }
    HRESULT AddValue(double value) noexcept override;
    // Nothing is left to finish, since the getters ask `m_statistics` directly.
    HRESULT FinalCompute() noexcept override { return S_OK; }

    HRESULT get_Count(LONG* count) noexcept override;
    HRESULT get_Minimum(double* minimum) noexcept override { return CopyOut(m_statistics.Minimum(), minimum); }
    HRESULT get_Maximum(double* maximum) noexcept override { return CopyOut(m_statistics.Maximum(), maximum); }
    HRESULT get_Sum(double* sum) noexcept override { return CopyOut(m_statistics.Sum(), sum); }
    HRESULT get_Mean(double* mean) noexcept override { return CopyOut(m_statistics.Mean(), mean); }
    HRESULT get_StandardDeviation(double* deviation) noexcept override {
        return CopyOut(m_statistics.StandardDeviation(m_ofSample), deviation);
    }

    HRESULT get_NumFrequencyIntervals(LONG* count) noexcept override { return CopyOut(m_intervals, count); }
    // A negative count is stored as 0, and with 0 intervals `get_FrequencyClassCount` refuses
    // every index.
    HRESULT put_NumFrequencyIntervals(LONG count) noexcept override { return Store(m_intervals, std::max(count, 0)); }
    HRESULT ResetFrequencyIntervals() noexcept override { return put_NumFrequencyIntervals(0); }
    HRESULT get_FrequencyIntervalSize(double* size) noexcept override {
        return CopyOut(m_statistics.FrequencyIntervalSize(m_intervals), size);
    }
    HRESULT get_FrequencyClassCount(LONG index, LONG* count) noexcept override;

private:
    Statistics m_statistics;
    bool m_ofSample = true;
    LONG m_intervals = 0;
};

}  // namespace vemo
