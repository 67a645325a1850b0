#include "classify/interval_methods.h"

namespace vemo {
namespace {

constexpr double kFewestValidWidths = 2;
constexpr double kTooManyWidths = 1000;

}  // namespace

HRESULT RangeMethod::ClassifyMinMax(double minimum, double maximum, LONG* classCount) noexcept {
    if (!(minimum < maximum)) return E_INVALIDARG;
    m_minimum = minimum;
    m_maximum = maximum;
    return Compute({}, classCount);
}

std::optional<Range> RangeMethod::RangeOf(Histogram histogram) const noexcept {
    return m_minimum && m_maximum ? Range{*m_minimum, *m_maximum} : histogram.Ends();
}

HRESULT EqualInterval::ComputeBreaks(Histogram histogram, LONG& classCount) {
    if (classCount < 1) return E_INVALIDARG;
    const auto range = RangeOf(histogram);
    if (!range) return NoClasses(classCount);
    const std::size_t classes = range->min == range->max ? 1 : classCount;
    if (classes > kMostGridClasses) return E_INVALIDARG;
    // Unlike the other methods this one hands back the count it was asked for, also when a single value gave one class.
    LONG made = 0;
    return Keep(EqualIntervalBreaks(*range, classes), made);
}

// The wanted count is not asked, and the last break may pass the maximum (3 to 37 by 10 ends at 40): legends show
// whole widths.
HRESULT DefinedInterval::ComputeBreaks(Histogram histogram, LONG& classCount) {
    classCount = 0;
    if (m_width <= 0) return E_INVALIDARG;
    const auto range = RangeOf(histogram);
    if (!range) return E_FAIL;
    const double widths = (range->max - range->min) / m_width;
    if (m_validate && (widths < kFewestValidWidths || widths >= kTooManyWidths)) return E_INVALIDARG;
    auto breaks = DefinedIntervalBreaks(*range, m_width);
    return breaks ? Keep(std::move(*breaks), classCount) : E_INVALIDARG;
}

HRESULT DefinedInterval::DefaultWidth(Histogram histogram, double* width) const noexcept {
    RETURN_IF_FAILED(CopyOut(0, width));
    const auto range = RangeOf(histogram);
    if (!range) return E_FAIL;
    return CopyOut(range->max > 0 ? range->max / 5 : (range->max - range->min) * 0.25, width);
}

HRESULT DefinedInterval::GetDefaultFromData(VARIANT values, VARIANT frequencies, double* width) noexcept {
    RETURN_IF_FAILED(CopyOut(0, width));
    const HistogramArrays arrays(values, frequencies);
    return arrays ? DefaultWidth(arrays.View(), width) : E_INVALIDARG;
}

}  // namespace vemo
