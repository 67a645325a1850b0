/*
 * Holds the settings from which breaks around a mean are computed. The mean and the deviation are
 * not worked out from the histogram, so both must be put before breaks are asked for; the interval
 * and the two flags have defaults.
 */
#pragma once

#include "classify/classify_base.h"

namespace vemo {

/// Breaks at steps of the standard deviation around the mean. The caller gives both; the histogram gives the range.
class StandardDeviation final
    : public Component<StandardDeviation, ClassifyBase, IDeviationInterval2, IClassifyValidation> {
public:
    static constexpr ClassInfo kClass{CLSID_StandardDeviation, u"StandardDeviation"};

    StandardDeviation() noexcept : Component(StringId::StandardDeviationName) {}

    HRESULT put_DeviationInterval(double interval) noexcept override;
    HRESULT get_DeviationInterval(double* interval) noexcept override { return CopyOut(m_interval, interval); }
    HRESULT put_Mean(double mean) noexcept override { return Store(m_mean, mean); }
    HRESULT put_StandardDev(double deviation) noexcept override { return Store(m_deviation, deviation); }
    // Only VARIANT_TRUE, which is -1, turns this on; put_Validate takes any value but zero as
    // true.
    HRESULT put_MeanCentered(VARIANT_BOOL centered) noexcept override {
        return Store(m_meanCentered, centered == VARIANT_TRUE);
    }
    HRESULT get_MeanCentered(VARIANT_BOOL* centered) noexcept override { return CopyOut(m_meanCentered, centered); }

    HRESULT put_Validate(VARIANT_BOOL validate) noexcept override { return Store(m_validate, validate != 0); }
    HRESULT get_Validate(VARIANT_BOOL* validate) noexcept override { return CopyOut(m_validate, validate); }

private:
    HRESULT ComputeBreaks(Histogram histogram, LONG& classCount) override;

    // In standard deviations, not in units of the data: with a deviation of 4, an interval of 0.5
    // is a step of 2.
    double m_interval = 1;
    // Optional because zero is a proper mean and cannot stand for one that was not given.
    std::optional<double> m_mean;
    std::optional<double> m_deviation;
    bool m_validate = true;
    bool m_meanCentered = true;
};

}  // namespace vemo
