#include "classify/classify_base.h"

#include "hubkit/uid_value.h"

namespace vemo {

HistogramArrays::HistogramArrays(const VARIANT& values, const VARIANT& frequencies) noexcept
    : m_values(values), m_frequencies(frequencies) {
    // The values are taken in the caller's order, neither checked nor sorted: hosts that hand in unsorted values get
    // the breaks they always had.
    m_valid = (values.vt & ~VT_BYREF) == (VT_ARRAY | VT_R8) && (frequencies.vt & ~VT_BYREF) == (VT_ARRAY | VT_I4) &&
              m_values.Dimensions() == 1 && m_frequencies.Dimensions() == 1 &&
              m_values.Count() == m_frequencies.Count() && View().values.size() == m_values.Count() &&
              View().frequencies.size() == m_values.Count();
}

HRESULT ClassifyBase::SetHistogramData(VARIANT values, VARIANT frequencies) noexcept try {
    OnNewHistogram();
    const HistogramArrays arrays(values, frequencies);
    if (!arrays) return E_INVALIDARG;

    // Emptied first, so that after a failed copy there is no histogram and not a stale one.
    m_values.clear();
    m_frequencies.clear();
    const Histogram given = arrays.View();
    std::vector copy(given.frequencies.begin(), given.frequencies.end());
    m_values.assign(given.values.begin(), given.values.end());
    m_frequencies = std::move(copy);
    return S_OK;
}
CATCH_RETURN

HRESULT ClassifyBase::Classify(VARIANT values, VARIANT frequencies, LONG* classCount) noexcept {
    const HistogramArrays arrays(values, frequencies);
    if (!arrays) return E_INVALIDARG;
    OnNewHistogram();
    return Compute(arrays.View(), classCount);
}

HRESULT ClassifyBase::Compute(Histogram histogram, LONG* classCount) noexcept try {
    RETURN_IF_NULL(classCount);
    return ComputeBreaks(histogram, *classCount);
}
CATCH_RETURN

HRESULT ClassifyBase::Keep(Breaks breaks, LONG& classCount) noexcept {
    if (breaks.empty()) {
        m_breaks.reset();
        return S_FALSE;
    }
    classCount = static_cast<LONG>(breaks.size() - 1);
    m_breaks = std::move(breaks);
    return S_OK;
}

HRESULT ClassifyBase::get_ClassBreaks(VARIANT* breaks) noexcept {
    return m_breaks ? SafeArray::ToVariant(VT_R8, m_breaks->data(), m_breaks->size(), breaks)
                    : Variant().CopyTo(breaks);
}

HRESULT ClassifyBase::get_ClassID(IUID** id) noexcept {
    CLSID clsid{};
    GetClassID(&clsid);
    return CreateUid(clsid, id);
}

}  // namespace vemo
