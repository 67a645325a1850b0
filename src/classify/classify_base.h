#pragma once

#include "classify/breaks.h"
#include "hubkit/safe_array.h"
#include "hubkit/string_table.h"
#include "module/component.h"
#include "vemo/classify.h"

namespace vemo {

/// A caller's two arrays, locked for the length of a call. Tests false when they are no histogram.
class HistogramArrays {
public:
    HistogramArrays(const VARIANT& values, const VARIANT& frequencies) noexcept;

    explicit operator bool() const noexcept { return m_valid; }
    Histogram View() const noexcept {
        return {m_values.Elements<const double>(), m_frequencies.Elements<const LONG>()};
    }

private:
    SafeArray m_values;
    SafeArray m_frequencies;
    bool m_valid;
};

/// Holds a histogram and the last breaks, and leaves `ComputeBreaks` to each method.
class ClassifyBase : public Component<ClassifyBase, IClassify, IClassifyGEN> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"ClassifyBase"};

    explicit ClassifyBase(StringId methodName) noexcept : m_methodName(methodName) {}

    HRESULT SetHistogramData(VARIANT values, VARIANT frequencies) noexcept override;
    HRESULT Classify(LONG* classCount) noexcept override { return Compute(HeldHistogram(), classCount); }
    HRESULT Classify(VARIANT values, VARIANT frequencies, LONG* classCount) noexcept override;
    HRESULT get_ClassBreaks(VARIANT* breaks) noexcept override;
    HRESULT get_MethodName(BSTR* name) noexcept override { return CopyOut(LoadString(m_methodName), name); }
    HRESULT get_ClassID(IUID** id) noexcept override;

protected:
    /// `classCount` is the number wanted, and becomes the number made.
    virtual HRESULT ComputeBreaks(Histogram histogram, LONG& classCount) = 0;

    /// Called when another histogram is about to be used.
    virtual void OnNewHistogram() noexcept {}

    HRESULT Compute(Histogram histogram, LONG* classCount) noexcept;
    Histogram HeldHistogram() const noexcept { return {m_values, m_frequencies}; }

    /// Makes the breaks the result. With none it answers S_FALSE and leaves the count alone.
    HRESULT Keep(Breaks breaks, LONG& classCount) noexcept;

    /// What an empty histogram gives: no classes, and the earlier breaks, which hosts go on drawing their legend from.
    static HRESULT NoClasses(LONG& classCount) noexcept { return CopyOut(0, &classCount); }

private:
    StringId m_methodName;
    std::vector<double> m_values;
    std::vector<LONG> m_frequencies;
    /// An empty array on a new object, nothing once a classification has left no break: legends tell the two apart.
    std::optional<Breaks> m_breaks = Breaks();
};

}  // namespace vemo
