// Statistics of a stream of values, and class breaks for thematic maps.
//
// A histogram is two one-dimensional arrays of one length, also by reference: ascending values (VT_R8) and their
// frequencies (VT_I4). Anything else answers E_INVALIDARG; the order is not checked. k classes are k + 1 breaks.
// The six methods are listed in `ClassifyMethodCategory`. Three have no settings, and make no more classes than there
// are values:
// - `Quantile` refuses negative frequencies (E_INVALIDARG);
// - `NaturalBreaks` makes 1 to 256 classes (E_INVALIDARG), and answers S_FALSE when a class would weigh nothing;
// - `GeometricalInterval` makes 7 classes when fewer than 1 are wanted and at most 8192 (E_OUTOFMEMORY), and refuses
//   values that are not finite (E_INVALIDARG).
#pragma once

#include "vemo/module.h"

namespace vemo {

struct IClassify : Extends<IUnknown, "{D5C7A525-DFB8-11D1-AAAD-00C04FA334B3}"_guid> {
    /// Keeps a copy.
    virtual HRESULT SetHistogramData(VARIANT values, VARIANT frequencies) noexcept = 0;
    /// `classCount` is the number wanted on entry and the number made on return. S_FALSE when the method can form no
    /// classes from the data. An empty histogram gives 0 classes and keeps the earlier breaks.
    virtual HRESULT Classify(LONG* classCount) noexcept = 0;
    /// VT_ARRAY | VT_R8, with no elements at first; VT_EMPTY after a classification that left no break.
    virtual HRESULT get_ClassBreaks(VARIANT* breaks) noexcept = 0;
    virtual HRESULT get_MethodName(BSTR* name) noexcept = 0;
    virtual HRESULT get_ClassID(IUID** id) noexcept = 0;
};

/// The same in one call, on the caller's arrays; a histogram that the object holds stays as it is.
struct IClassifyGEN : Extends<IUnknown, "{CBA26148-CD2C-44AC-BBF5-B228B55A198D}"_guid> {
    virtual HRESULT Classify(VARIANT values, VARIANT frequencies, LONG* classCount) noexcept = 0;
    virtual HRESULT get_ClassBreaks(VARIANT* breaks) noexcept = 0;
    virtual HRESULT get_MethodName(BSTR* name) noexcept = 0;
    virtual HRESULT get_ClassID(IUID** id) noexcept = 0;
};

/// `DefinedInterval` and `EqualInterval`: a range in place of the histogram's. It counts when both ends are given,
/// until the next histogram. Neither method makes more than a million classes (E_INVALIDARG).
struct IClassifyMinMax : Extends<IUnknown, "{AC6C5899-241B-11D3-9F50-00C04F6BC709}"_guid> {
    virtual HRESULT put_Minimum(double minimum) noexcept = 0;
    virtual HRESULT put_Maximum(double maximum) noexcept = 0;
};

struct IClassifyMinMax2 : Extends<IUnknown, "{B42E7156-F8A5-415B-ABB4-230CA421F4B2}"_guid> {
    /// Gives the range and classifies it. E_INVALIDARG unless the minimum is below the maximum.
    virtual HRESULT ClassifyMinMax(double minimum, double maximum, LONG* classCount) noexcept = 0;
};

/// On by default. `DefinedInterval` then wants 2 to 999 whole widths in the range; `StandardDeviation` wants an
/// interval of 0.25 to 2, and centres a grid of three deviations each way on the mean.
struct IClassifyValidation : Extends<IUnknown, "{1DE4B626-26BB-4A48-A6D1-F770712C325E}"_guid> {
    virtual HRESULT put_Validate(VARIANT_BOOL validate) noexcept = 0;
    virtual HRESULT get_Validate(VARIANT_BOOL* validate) noexcept = 0;
};

/// `DefinedInterval`: a break at every multiple of a width, up to the first at or above the maximum.
struct IIntervalRange : Extends<IUnknown, "{62144BE6-E05E-11D1-AAAE-00C04FA334B3}"_guid> {
    /// E_INVALIDARG for 0 or less.
    virtual HRESULT put_IntervalRange(double width) noexcept = 0;
    /// A fifth of a positive maximum, else a quarter of the range. E_FAIL without data.
    virtual HRESULT get_Default(double* width) noexcept = 0;
};

struct IIntervalRange2 : Extends<IUnknown, "{29697055-D00B-45AB-91BF-1543D4438086}"_guid> {
    virtual HRESULT put_IntervalRange(double width) noexcept = 0;
    virtual HRESULT GetDefaultFromData(VARIANT values, VARIANT frequencies, double* width) noexcept = 0;
};

/// `StandardDeviation`: breaks on a grid around the mean. Classifying answers E_FAIL until both figures are given.
struct IDeviationInterval : Extends<IUnknown, "{62144BE7-E05E-11D1-AAAE-00C04FA334B3}"_guid> {
    /// The deviations in one class; 1 at first.
    virtual HRESULT put_DeviationInterval(double interval) noexcept = 0;
    virtual HRESULT get_DeviationInterval(double* interval) noexcept = 0;
    virtual HRESULT put_Mean(double mean) noexcept = 0;
    virtual HRESULT put_StandardDev(double deviation) noexcept = 0;
};

struct IDeviationInterval2 : Extends<IDeviationInterval, "{EAAD0B0D-F699-4B60-B4FC-00B9593A1242}"_guid> {
    /// Whether the mean is the middle of a class, as at first, or a break. Counts only without validation.
    virtual HRESULT put_MeanCentered(VARIANT_BOOL centered) noexcept = 0;
    virtual HRESULT get_MeanCentered(VARIANT_BOOL* centered) noexcept = 0;
};

/// `BaseStatistics`. Results are valid at any time, and 0 while there is no value.
struct IGenerateStatistics : Extends<IUnknown, "{B9C43589-78B8-11D2-AE60-080009EC732A}"_guid> {
    /// Drops the values, whatever the flag, and keeps the settings.
    virtual HRESULT Reset(VARIANT_BOOL flag) noexcept = 0;
    /// True, as at first, for the deviation of a sample; false for that of a population.
    virtual HRESULT put_StatisticsOption(VARIANT_BOOL sample) noexcept = 0;
    /// The same as `Reset`.
    virtual HRESULT Restart(VARIANT_BOOL flag) noexcept = 0;
    /// NaN is passed over.
    virtual HRESULT AddValue(double value) noexcept = 0;
    virtual HRESULT FinalCompute() noexcept = 0;
};

struct IStatisticsResults : Extends<IUnknown, "{B9C4358A-78B8-11D2-AE60-080009EC732A}"_guid> {
    virtual HRESULT get_Count(LONG* count) noexcept = 0;
    virtual HRESULT get_Minimum(double* minimum) noexcept = 0;
    virtual HRESULT get_Maximum(double* maximum) noexcept = 0;
    virtual HRESULT get_Sum(double* sum) noexcept = 0;
    virtual HRESULT get_Mean(double* mean) noexcept = 0;
    virtual HRESULT get_StandardDeviation(double* deviation) noexcept = 0;
};

/// The values counted in equal intervals of their range. An interval holds its lower edge, the last one both edges.
struct IFrequencyStatistics : Extends<IUnknown, "{B9C4358B-78B8-11D2-AE60-080009EC732A}"_guid> {
    virtual HRESULT get_NumFrequencyIntervals(LONG* count) noexcept = 0;
    virtual HRESULT put_NumFrequencyIntervals(LONG count) noexcept = 0;
    virtual HRESULT ResetFrequencyIntervals() noexcept = 0;
    virtual HRESULT get_FrequencyIntervalSize(double* size) noexcept = 0;
    /// E_INVALIDARG and 0 for an index outside the intervals.
    virtual HRESULT get_FrequencyClassCount(LONG index, LONG* count) noexcept = 0;
};

}  // namespace vemo
