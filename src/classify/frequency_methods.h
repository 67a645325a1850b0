// The methods that weigh the frequencies. None has a setting.
#pragma once

#include "classify/classify_base.h"

namespace vemo {

// Refuses a count below 1 and any negative frequency.
class Quantile final : public Component<Quantile, ClassifyBase> {
public:
    static constexpr ClassInfo kClass{CLSID_Quantile, u"Quantile"};

    Quantile() noexcept : Component(StringId::QuantileName) {}

private:
    HRESULT ComputeBreaks(Histogram histogram, LONG& classCount) override;
};

// A count below 1 means 7 classes. The upper limit applies after the cut to the number of values,
// so 10,000 classes for 50 values pass as 50.
class GeometricalInterval final : public Component<GeometricalInterval, ClassifyBase> {
public:
    static constexpr ClassInfo kClass{CLSID_GeometricalInterval, u"GeometricalInterval"};

    GeometricalInterval() noexcept : Component(StringId::GeometricalIntervalName) {}

private:
    HRESULT ComputeBreaks(Histogram histogram, LONG& classCount) override;
};

// Takes 1 to 256 classes. When the search fails, the count becomes 0 but the earlier breaks stay,
// as `Keep` is not reached.
class NaturalBreaks final : public Component<NaturalBreaks, ClassifyBase> {
public:
    static constexpr ClassInfo kClass{CLSID_NaturalBreaks, u"NaturalBreaks"};

    NaturalBreaks() noexcept : Component(StringId::NaturalBreaksName) {}

private:
    HRESULT ComputeBreaks(Histogram histogram, LONG& classCount) override;
};

}  // namespace vemo
