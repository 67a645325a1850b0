// The methods whose breaks depend only on the range of the data.
#pragma once

#include "classify/classify_base.h"

namespace vemo {

/// A method that can take its range from the caller.
class RangeMethod : public Component<RangeMethod, ClassifyBase, IClassifyMinMax, IClassifyMinMax2> {
public:
    explicit RangeMethod(StringId methodName) noexcept : Component(methodName) {}

    HRESULT put_Minimum(double minimum) noexcept override { return Store(m_minimum, minimum); }
    HRESULT put_Maximum(double maximum) noexcept override { return Store(m_maximum, maximum); }
    HRESULT ClassifyMinMax(double minimum, double maximum, LONG* classCount) noexcept override;

protected:
    /// The caller's range when both its ends are given, else the histogram's.
    std::optional<Range> RangeOf(Histogram histogram) const noexcept;

private:
    // Forgets the caller's range, so both ends must be put again after this call; otherwise
    // RangeOf would go on preferring the old ones to the histogram's.
    void OnNewHistogram() noexcept final { m_minimum = m_maximum = std::nullopt; }

    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
};

// A range without spread gives a single class here, yet classCount keeps the number asked for.
class EqualInterval final : public Component<EqualInterval, RangeMethod> {
public:
    static constexpr ClassInfo kClass{CLSID_EqualInterval, u"EqualInterval"};

    EqualInterval() noexcept : Component(StringId::EqualIntervalName) {}

private:
    HRESULT ComputeBreaks(Histogram histogram, LONG& classCount) override;
};

// Fixes the width and lets the number of classes follow from it. With validation on, the range
// must hold at least 2 widths and fewer than 1000: 0 to 100 passes with a width of 50 (2 widths)
// but not with 60 (about 1.67).
class DefinedInterval final
    : public Component<DefinedInterval, RangeMethod, IIntervalRange, IIntervalRange2, IClassifyValidation> {
public:
    static constexpr ClassInfo kClass{CLSID_DefinedInterval, u"DefinedInterval"};

    DefinedInterval() noexcept : Component(StringId::DefinedIntervalName) {}

    HRESULT put_IntervalRange(double width) noexcept override {
        return width <= 0 ? E_INVALIDARG : Store(m_width, width);
    }
    HRESULT get_Default(double* width) noexcept override { return DefaultWidth(HeldHistogram(), width); }
    // The arrays take the place of the held histogram, but a range that the caller has put still
    // wins over their ends.
    HRESULT GetDefaultFromData(VARIANT values, VARIANT frequencies, double* width) noexcept override;

    HRESULT put_Validate(VARIANT_BOOL validate) noexcept override { return Store(m_validate, validate != 0); }
    HRESULT get_Validate(VARIANT_BOOL* validate) noexcept override { return CopyOut(m_validate, validate); }

private:
    HRESULT ComputeBreaks(Histogram histogram, LONG& classCount) override;
    // A fifth of the maximum if that is positive, else a quarter of the range: 10 to 50 gives 10,
    // and so does -40 to 0.
    HRESULT DefaultWidth(Histogram histogram, double* width) const noexcept;

    // Negative until a width is put; ComputeBreaks refuses to run before that.
    double m_width = -1;
    bool m_validate = true;
};

}  // namespace vemo
