/*
 * Runs the six classification methods over known, odd and hostile data and checks their result
 * codes, class counts and breaks. Tests either store a histogram with SetHistogramData and then
 * call Classify, or pass the data straight in through the Classify helper. The settings of a
 * method, such as its interval or deviation, have to be in place before it classifies. Tables hold
 * one case per row, and a failed row is reported by its index.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "classification.h"
#include "support/faults.h"
#include "vemo/server.h"

namespace vemo::test {
namespace {

const Values kOneToTen{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const Values kPowers{1, 2, 4, 8, 16, 32, 64, 128};
/// 0.1 added up step by step, which 0.1 times the step's number would not give.
const Values kTenthsByRunningSum{
    0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6, 0.7, 0.7999999999999999, 0.8999999999999999, 1};
constexpr CLSID kMethods[] = {CLSID_DefinedInterval, CLSID_EqualInterval, CLSID_GeometricalInterval,
                              CLSID_NaturalBreaks,   CLSID_Quantile,      CLSID_StandardDeviation};

/// A method with the settings that it cannot do without.
ComPtr<IClassify> Ready(REFCLSID clsid) {
    // A method that does not offer one of these interfaces skips that block, so the same code
    // prepares all six.
    auto method = Create<IClassify>(clsid);
    if (const auto range = Query<IIntervalRange>(method)) range->put_IntervalRange(2);
    if (const auto deviation = Query<IDeviationInterval>(method)) {
        deviation->put_Mean(5);
        deviation->put_StandardDev(2);
    }
    return method;
}

TEST(Methods, AreListedInTheirCategory) {
    // Registration comes first because the factory below finds the methods through their category.
    ASSERT_OK(vemoDllRegisterServer());
    const auto category = Create<IUID>(CLSID_UID);
    ASSERT_OK(As<IUIDAdmin>(category)->SetGUID(&ClassifyMethodCategory, 0));
    const auto factory = Create<ICategoryFactory>(CLSID_CategoryFactory);
    ASSERT_OK(factory->put_CategoryID(category.get()));

    // A set makes the order in which the factory yields the methods irrelevant.
    std::set<String> names;
    for (ComPtr<IUnknown> method; factory->CreateNext(method.put()) == S_OK;) {
        names.insert(Get(method, &IClassify::get_MethodName));
        GUID id{};
        EXPECT_OK(As<IUIDAdmin>(Get(method, &IClassifyGEN::get_ClassID))->GetGUID(&id, nullptr));
        // The identifier reported as an object and the one reported as a plain CLSID must agree.
        EXPECT_EQ(id, Get(method, &IClassID::get_CLSID));
    }
    EXPECT_EQ(names, (std::set<String>{u"Defined Interval", u"Equal Interval", u"Geometrical Interval",
                                       u"Natural Breaks (Jenks)", u"Quantile", u"Standard Deviation"}));
}

TEST(Methods, KeepTheirHistogramThroughRefusalsAndOtherData) {
    const auto method = Create<IClassify>(CLSID_Quantile);
    // Before the first run the breaks are an array of doubles without elements, not an empty
    // variant.
    EXPECT_EQ(Get(method, &IClassify::get_ClassBreaks).vt, VT_ARRAY | VT_R8);
    Variant values = ArrayOf(Values{1, 2, 3});
    const Variant frequencies = ArrayOf(Frequencies{1, 1, 1});
    // The values go in by reference, a form that has to be accepted as well as a plain array.
    ASSERT_OK(method->SetHistogramData(Variant(VT_BYREF | VT_ARRAY | VT_R8, &values.parray), frequencies));

    const SAFEARRAYBOUND square[] = {{3, 0}, {3, 0}};
    // The refusals in turn: ten values against three frequencies, integers as values, a null array
    // and a two-dimensional array.
    EXPECT_RESULT(method->SetHistogramData(ArrayOf(kOneToTen), frequencies), E_INVALIDARG);
    EXPECT_RESULT(method->SetHistogramData(frequencies, frequencies), E_INVALIDARG);
    EXPECT_RESULT(method->SetHistogramData(Variant(VT_ARRAY | VT_R8, nullptr), frequencies), E_INVALIDARG);
    EXPECT_RESULT(method->SetHistogramData(Variant(VT_ARRAY | VT_R8, SafeArrayCreate(VT_R8, 2, square)), frequencies),
                  E_INVALIDARG);
    EXPECT_EQ(Classify(method, kOneToTen, 2), Made({1, 5, 10}));
    // Without data the call succeeds with 0 classes, and the breaks of the run before stay.
    EXPECT_EQ(Classify(method, {}, 2), (Outcome{S_OK, 0, {1, 5, 10}}));

    LONG classes = 5;
    // Uses the stored histogram of 1, 2 and 3, which neither the refused calls nor the data passed
    // in directly have replaced. Five classes are asked for, but three values give three classes.
    EXPECT_OK(method->Classify(&classes));
    EXPECT_EQ(BreaksOf(method), (Values{1, 1, 2, 3}));
    EXPECT_RESULT(method->Classify(nullptr), E_POINTER);
}

TEST(Methods, GiveTheirBreaks) {
    // Rows without frequencies count each value once. Three frequencies of INT32_MAX do not fit in
    // a LONG when added up, so the sums have to be wider. Natural breaks end a class on its
    // highest value: 1 to 3, 10 to 12 and 20 to 22 give 3, 12 and 22. Equal intervals over one
    // repeated value keep the count asked for but have just two breaks.
    const struct {
        CLSID method;
        Values values;
        Frequencies frequencies;
        LONG wanted;
        Outcome expected;
    } cases[] = {
        {CLSID_EqualInterval, {0, 10}, {}, 4, Made({0, 2.5, 5, 7.5, 10})},
        {CLSID_EqualInterval, {5, 5}, {}, 4, {S_OK, 4, {5, 5}}},
        {CLSID_EqualInterval, {0, 1}, {}, 10, Made(kTenthsByRunningSum)},
        {CLSID_EqualInterval, {5}, {4}, 4, {S_OK, 4, {5, 5}}},
        {CLSID_EqualInterval, {0, 1}, {}, 0, {E_INVALIDARG, 0, {}}},
        {CLSID_EqualInterval, {0, 1}, {}, 1'000'001, {E_INVALIDARG, 1'000'001, {}}},
        {CLSID_Quantile, kOneToTen, {}, 3, Made({1, 4, 7, 10})},
        {CLSID_Quantile, {1, 2, 3, 4}, {1, 1, 10, 1}, 2, Made({1, 2, 4})},
        {CLSID_Quantile, {1, 2, 3}, {INT32_MAX, INT32_MAX, INT32_MAX}, 3, Made({1, 1, 2, 3})},
        {CLSID_Quantile, {1, 2}, {1, 0}, 2, Made({1, 1})},
        {CLSID_Quantile, {1, 2}, {0, 0}, 2, Made({1})},
        {CLSID_Quantile, {1, 2}, {1, -3}, 2, {E_INVALIDARG, 2, {}}},
        {CLSID_Quantile, {3, 1, 2}, {}, 2, Made({3, 1, 2})},
        {CLSID_NaturalBreaks, {1, 2, 3, 10, 11, 12, 20, 21, 22}, {}, 3, Made({1, 3, 12, 22})},
        {CLSID_NaturalBreaks, kOneToTen, {}, 3, Made({1, 3, 6, 10})},
        {CLSID_NaturalBreaks, kPowers, {}, 3, Made({1, 16, 64, 128})},
        {CLSID_NaturalBreaks, {1, 2, 3}, {}, 256, Made({1, 1, 2, 3})},
        {CLSID_NaturalBreaks, {1, 2, 3}, {INT32_MAX, INT32_MAX, 2}, 1, Made({1, 3})},
        {CLSID_NaturalBreaks, {1, 2, 3}, {1, 0, 1}, 3, {S_FALSE, 0, {}}},
        {CLSID_NaturalBreaks, {1, 2, 3}, {}, 257, {E_INVALIDARG, 257, {}}},
        {CLSID_GeometricalInterval, kOneToTen, {}, 2, Made({1, 5.5, 10})},
        {CLSID_GeometricalInterval, {4, 4, 4}, {}, 20, Made({4, 4, 4, 4})},
        {CLSID_GeometricalInterval, {1, NAN, 3}, {}, 2, {E_INVALIDARG, 2, {}}},
    };
    for (const auto& c : cases) {
        // A new method for each row keeps the breaks of one row out of the next, which matters
        // where a refusal is expected to leave none.
        EXPECT_EQ(Classify(Create<IClassify>(c.method), c.values, c.wanted, c.frequencies), c.expected)
            << "case " << &c - cases;
    }
}

TEST(GeometricalInterval, FindsTheSeriesInAnyOrder) {
    using testing::DoubleNear, testing::Pointwise;
    const auto method = Create<IClassify>(CLSID_GeometricalInterval);
    // The expected breaks are rounded to four decimals, hence the tolerance of half a unit in the
    // last one.
    EXPECT_THAT(Classify(method, kPowers, 2).breaks, Pointwise(DoubleNear(5e-5), {1.0, 14.1475, 128.0}));
    EXPECT_THAT(Classify(method, {16, 2, 128, 8, 1, 32, 64, 4}, 4).breaks,
                Pointwise(DoubleNear(5e-5), {1.0, 3.8608, 12.7997, 40.7299, 128.0}));
    // Asking for 0 classes lets the method choose, and it settles on 7 for these eight values. An
    // equal interval refuses 0.
    EXPECT_EQ(Classify(method, kPowers, 0).classes, 7);
}

TEST(DefinedInterval, LaysAGrid) {
    // Breaks after the first are multiples of the width, up to the first that covers the highest
    // value: 3 to 37 by 10 gives 3, 10, 20, 30, 40. A lowest value that is itself a multiple
    // appears twice. Validation refuses a width of 60 for 0 to 100, which would otherwise end at
    // 120. Ten million classes are refused even without it.
    const struct {
        Values range;
        double width;
        bool validate;
        Outcome expected;
    } cases[] = {
        {{3, 37}, 10, true, Made({3, 10, 20, 30, 40})},
        {{-15, 20}, 10, true, Made({-15, -10, 0, 10, 20})},
        {{-10, 20}, 10, true, Made({-10, -10, 0, 10, 20})},
        {{0, 100}, 60, false, Made({0, 60, 120})},
        {{0, 100}, 60, true, {E_INVALIDARG, 0, {}}},
        {{0, 100}, 0.1, true, {E_INVALIDARG, 0, {}}},
        {{0, 1e7}, 1, false, {E_INVALIDARG, 0, {}}},
        {{1e12, 1e12 + 5}, 1, true, {E_INVALIDARG, 0, {}}},
        {{0, HUGE_VAL}, 1, false, {E_INVALIDARG, 0, {}}},
        {{0, 5}, NAN, true, {E_INVALIDARG, 0, {}}},
        {{}, 1, true, {E_FAIL, 0, {}}},
    };
    for (const auto& c : cases) {
        const auto method = Create<IIntervalRange>(CLSID_DefinedInterval);
        ASSERT_OK(method->put_IntervalRange(c.width));
        ASSERT_OK(As<IClassifyValidation>(method)->put_Validate(c.validate));
        // The 3 has no influence, since the width decides the number of classes.
        EXPECT_EQ(Classify(method, c.range, 3), c.expected) << "case " << &c - cases;
    }

    const auto method = Create<IIntervalRange>(CLSID_DefinedInterval);
    // No width has been set yet, so there is nothing to lay a grid with.
    EXPECT_RESULT(Classify(method, {0, 1}, 1).result, E_INVALIDARG);
    ASSERT_OK(method->put_IntervalRange(0.1));
    const Outcome tenths = Classify(method, {0, 1}, 1);
    EXPECT_EQ(tenths.classes, 10);
    // Adding 0.1 ten times gives 0.9999999999999999, yet the grid must end on exactly 1 and not
    // add an eleventh class.
    EXPECT_EQ(tenths.breaks.back(), 1);
    EXPECT_EQ(tenths.breaks, kTenthsByRunningSum);
}

TEST(DefinedInterval, AGivenRangeCountsUntilTheNextHistogram) {
    const auto method = Create<IClassifyMinMax>(CLSID_DefinedInterval);
    const Variant two = ArrayOf(Frequencies{1, 1});
    // The default can be worked out from data that is passed in, before the method holds a
    // histogram.
    EXPECT_EQ(Get(method, &IIntervalRange2::GetDefaultFromData, ArrayOf(Values{-60, -10}), two), 12.5);
    ASSERT_OK(As<IClassify>(method)->SetHistogramData(ArrayOf(Values{0, 100}), two));
    method->put_Minimum(10);
    EXPECT_EQ(Get(method, &IIntervalRange::get_Default), 20);
    method->put_Maximum(60);
    EXPECT_EQ(Get(method, &IIntervalRange::get_Default), 12);
    EXPECT_RESULT(As<IClassify>(method)->SetHistogramData(two, two), E_INVALIDARG);
    // The values just offered were integers and were refused, but the given range of 10 to 60 is
    // gone all the same, and the default goes from 12 back to 20.
    EXPECT_EQ(Get(method, &IIntervalRange::get_Default), 20);

    const auto equal = Create<IClassifyMinMax2>(CLSID_EqualInterval);
    LONG classes = 2;
    // A given range must have a width, although data whose values are all equal is accepted.
    EXPECT_RESULT(equal->ClassifyMinMax(5, 5, &classes), E_INVALIDARG);
    EXPECT_OK(equal->ClassifyMinMax(0, 100, &classes));
    EXPECT_EQ(BreaksOf(equal), (Values{0, 50, 100}));
    // The range of 0 to 100 held for that one call, so the new data's own ends count again.
    EXPECT_EQ(Classify(equal, {0, 2}, 2), Made({0, 1, 2}));
}

TEST(StandardDeviation, LaysAGridAroundTheMean) {
    enum Mode { kValidated, kCentered, kPlain, kValidatedCentered };
    // Both leave the count asked for untouched and yield no breaks; they differ in the result code
    // and in what get_ClassBreaks returns.
    const Outcome none{S_FALSE, 3, {}};
    const Outcome refused{E_INVALIDARG, 3, {}};
    // The mean is 50 in all rows. Centered breaks lie half an interval to either side of it and go
    // on in whole intervals, so a deviation of 10 gives 45 and 55, then 35 and 65. Plain ones fall
    // on the mean itself: 40, 50, 60. With validation on, the grid is centered whether or not that
    // was asked for. The ends of the data close both kinds.
    const struct {
        Values range;
        double deviation;
        double interval;
        Mode mode;
        Outcome expected;
    } cases[] = {
        {{0, 100}, 10, 1, kValidated, Made({0, 25, 35, 45, 55, 65, 75, 100})},
        {{0, 100}, 10, 1, kValidatedCentered, Made({0, 25, 35, 45, 55, 65, 75, 100})},
        {{20, 80}, 10, 2, kValidated, Made({20, 20, 40, 60, 80})},
        {{30, 60}, 10, 1, kCentered, Made({30, 35, 45, 55, 60})},
        {{30, 60}, 10, 1, kPlain, Made({30, 40, 50, 60})},
        {{20, 80}, 0, 1, kValidated, Made({20, 20})},
        {{20, 80}, 0, 1, kPlain, Made({20, 80})},
        {{60, 70}, 1, 1, kValidated, none},
        {{20, 80}, -1, 1, kValidated, none},
        {{20, 80}, -1, 1, kPlain, refused},
        {{20, 80}, 1e-20, 1, kValidated, none},
        {{20, 80}, 1e-20, 1, kPlain, none},
        {{20, HUGE_VAL}, 10, 1, kPlain, none},
        {{20, 80}, 1e-6, 1, kPlain, refused},
    };
    for (const auto& c : cases) {
        const auto method = Create<IDeviationInterval2>(CLSID_StandardDeviation);
        method->put_Mean(50);
        // The mean alone is not enough; without a deviation the method cannot run.
        EXPECT_RESULT(Classify(method, c.range, 3).result, E_FAIL);
        method->put_StandardDev(c.deviation);
        ASSERT_OK(method->put_DeviationInterval(c.interval));
        // The refused interval must leave the one set just before in place, or the breaks below
        // would change.
        EXPECT_RESULT(method->put_DeviationInterval(3), E_INVALIDARG);
        method->put_MeanCentered(ToVariantBool(c.mode == kCentered || c.mode == kValidatedCentered));
        As<IClassifyValidation>(method)->put_Validate(c.mode == kValidated || c.mode == kValidatedCentered);
        EXPECT_EQ(Classify(method, c.range, 3), c.expected) << "case " << &c - cases;
        // BreaksOf gives an empty list in both cases, so the variant's type is checked here: it is
        // VT_EMPTY after S_FALSE and an array after a refusal.
        EXPECT_EQ(Get(method, &IClassify::get_ClassBreaks).vt == VT_EMPTY, c.expected.result == S_FALSE);
    }
}

TEST(StandardDeviation, RoundingDoesNotDropTheTopPoint) {
    const auto method = Create<IDeviationInterval>(CLSID_StandardDeviation);
    // The products carry different rounding errors, and a grid that compared without slack could
    // lose its highest point for some of them. Seven classes mean that all six inner points are
    // there.
    for (int i = 1; i < 200; ++i) {
        method->put_Mean(i * 0.37);
        method->put_StandardDev(i * 0.011);
        EXPECT_EQ(Classify(method, {-1000, 1000}, 1).classes, 7) << i;
    }
}

TEST(Methods, EndOnAnyData) {
    // Covers NaN at either end, infinities, a span that overflows a double, falling order, the
    // smallest denormal steps, a single value and equal values.
    const Values hostile[] = {
        {NAN, 1, 2}, {1, 2, NAN}, {-HUGE_VAL, 0, HUGE_VAL}, {-1.7e308, 0, 1.7e308}, {3, 2, 1}, {0, 5e-324, 1e-323},
        {7},         {7, 7, 7}};
    for (REFCLSID clsid : kMethods) {
        for (const Values& values : hostile) {
            for (const LONG frequency : {INT32_MIN, 0, 1, INT32_MAX}) {
                // For the row with one value the helper cuts the three frequencies down to one.
                const Outcome outcome = Classify(Ready(clsid), values, 2, Frequencies(3, frequency));
                EXPECT_THAT(outcome.result, testing::AnyOf(S_OK, S_FALSE, E_INVALIDARG));
                // An equal interval over values that are all one keeps the count asked for.
                const bool single =
                    clsid == CLSID_EqualInterval && std::ranges::count(values, values[0]) == std::ssize(values);
                // A success must come with one break more than classes, apart from the
                // single-valued case, which has two. Other results are not held to any number of
                // breaks.
                EXPECT_TRUE(outcome.result != S_OK || std::ssize(outcome.breaks) == (single ? 2 : outcome.classes + 1));
            }
        }
    }
}

TEST(Methods, ReportFailedAllocations) {
    // The inputs and the expected breaks are made before the sweep, so that failed allocations hit
    // the method and not the preparation.
    const Variant values = ArrayOf(kOneToTen);
    const Variant frequencies = ArrayOf(Frequencies(10, 1));
    for (REFCLSID clsid : kMethods) {
        const auto method = Ready(clsid);
        const Values expected = Classify(method, kOneToTen, 3).breaks;
        // A run either passes on the failure of a call or gets through all three and must then
        // have the right breaks. A failure that was swallowed shows up as kWrongResult. The runs
        // share one method, so a failed run must leave it usable.
        SweepAllocations([&] {
            LONG classes = 3;
            Variant breaks;
            RETURN_IF_FAILED(method->SetHistogramData(values, frequencies));
            RETURN_IF_FAILED(method->Classify(&classes));
            RETURN_IF_FAILED(method->get_ClassBreaks(&breaks));
            return std::ranges::equal(ElementsOf<double>(breaks), expected) ? S_OK : kWrongResult;
        });
    }
}

}  // namespace
}  // namespace vemo::test
