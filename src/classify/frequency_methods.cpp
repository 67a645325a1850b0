#include "classify/frequency_methods.h"

namespace vemo {
namespace {

constexpr LONG kDefaultGeometricalClasses = 7;
/// The work grows with the square of the count, and takes seconds here.
constexpr std::size_t kMostGeometricalClasses = 8192;
constexpr LONG kMostNaturalClasses = 256;

/// No more classes than values.
std::size_t Possible(LONG wanted, Histogram histogram) noexcept {
    return std::min<std::size_t>(wanted, histogram.Size());
}

}  // namespace

HRESULT Quantile::ComputeBreaks(Histogram histogram, LONG& classCount) {
    if (classCount < 1) return E_INVALIDARG;
    if (histogram.Size() == 0) return NoClasses(classCount);
    if (std::ranges::min(histogram.frequencies) < 0) return E_INVALIDARG;
    return Keep(QuantileBreaks(histogram, Possible(classCount, histogram)), classCount);
}

HRESULT GeometricalInterval::ComputeBreaks(Histogram histogram, LONG& classCount) {
    if (histogram.Size() == 0) return NoClasses(classCount);
    const std::size_t classes = Possible(classCount < 1 ? kDefaultGeometricalClasses : classCount, histogram);
    if (classes > kMostGeometricalClasses) return E_OUTOFMEMORY;
    auto breaks = GeometricalBreaks(histogram, classes);
    return breaks ? Keep(std::move(*breaks), classCount) : E_INVALIDARG;
}

HRESULT NaturalBreaks::ComputeBreaks(Histogram histogram, LONG& classCount) {
    if (classCount < 1 || classCount > kMostNaturalClasses) return E_INVALIDARG;
    if (histogram.Size() == 0) return NoClasses(classCount);
    if (auto breaks = JenksBreaks(histogram, Possible(classCount, histogram)))
        return Keep(std::move(*breaks), classCount);
    // A class without weight ends the search with S_FALSE, not a failure: hosts then offer another method.
    classCount = 0;
    return S_FALSE;
}

}  // namespace vemo
