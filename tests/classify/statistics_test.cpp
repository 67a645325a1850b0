/*
 * Checks count, extremes, sum, mean, deviation and interval counts of the statistics object, often
 * on input where plain summing in doubles loses digits. StatisticsOf() feeds the values one by
 * one, and results can be read again after more values have come in. IntervalCounts() sets the
 * number of intervals first, since the counts depend on it.
 */
#include <cmath>
#include <cstdint>

#include "classification.h"

namespace vemo::test {
namespace {

ComPtr<IGenerateStatistics> StatisticsOf(const Values& values) {
    auto statistics = Create<IGenerateStatistics>(CLSID_BaseStatistics);
    for (double value : values) Require(statistics->AddValue(value));
    return statistics;
}

Frequencies IntervalCounts(const ComPtr<IGenerateStatistics>& statistics, LONG intervals) {
    Require(As<IFrequencyStatistics>(statistics)->put_NumFrequencyIntervals(intervals));
    Frequencies counts;
    for (LONG i = 0; i < intervals; ++i)
        counts.push_back(Get(statistics, &IFrequencyStatistics::get_FrequencyClassCount, i));
    return counts;
}

TEST(BaseStatistics, SummarisesItsValues) {
    // The NaN is accepted but not counted. That leaves 8 values with the sum 40 and squared
    // deviations of 32: the root of 32 / 7 for a sample, and 2 for a whole population once the
    // option is false.
    const auto statistics = StatisticsOf({4, 2, 4, NAN, 4, 5, 5, 9, 7});
    EXPECT_EQ(Get(statistics, &IStatisticsResults::get_Count), 8);
    EXPECT_EQ(Get(statistics, &IStatisticsResults::get_Minimum), 2);
    EXPECT_EQ(Get(statistics, &IStatisticsResults::get_Maximum), 9);
    EXPECT_EQ(Get(statistics, &IStatisticsResults::get_Sum), 40);
    EXPECT_EQ(Get(statistics, &IStatisticsResults::get_Mean), 5);
    EXPECT_DOUBLE_EQ(Get(statistics, &IStatisticsResults::get_StandardDeviation), std::sqrt(32.0 / 7));
    statistics->put_StatisticsOption(VARIANT_FALSE);
    EXPECT_DOUBLE_EQ(Get(statistics, &IStatisticsResults::get_StandardDeviation), 2);

    statistics->Restart(VARIANT_TRUE);
    EXPECT_EQ(Get(statistics, &IStatisticsResults::get_Mean), 0);
    EXPECT_EQ(Get(statistics, &IStatisticsResults::get_Maximum), 0);
    // The deviation of 2 shows that the option outlives Restart(); the sample form would give
    // about 2.14.
    for (const double value : {2, 4, 4, 4, 5, 5, 7, 9}) statistics->AddValue(value);
    EXPECT_DOUBLE_EQ(Get(statistics, &IStatisticsResults::get_StandardDeviation), 2);
}

TEST(BaseStatistics, KeepsASmallSpreadOnLargeValues) {
    // The single middle value makes the sample deviation come to 0.1: 1000 squares of 0.01,
    // divided by 1001 - 1. The values squared are near 1e14, where doubles lie 1/64 apart, too
    // coarse for sums of raw squares.
    Values values{10'000'000.2};
    for (int i = 0; i < 500; ++i) values.insert(values.end(), {10'000'000.1, 10'000'000.3});
    EXPECT_NEAR(Get(StatisticsOf(values), &IStatisticsResults::get_StandardDeviation), 0.1, 1e-8);
}

/// Uniform in [0, 1): the top 53 bits of a splitmix64 step.
double Uniform(std::uint64_t& state) {
    std::uint64_t z = state += 0x9E3779B97F4A7C15;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1p-53;
}

double UnitInTheLastPlace(double value) { return std::abs(std::nextafter(value, HUGE_VAL) - value); }

TEST(BaseStatistics, KeepsEveryDigitOfASmallSpreadAtALargeOffset) {
    // The expected values are Python's math.fsum of the same values (and its sum divided by the count), and the sample
    // deviation from exact integer sums of them.
    const struct {
        std::uint64_t seed;
        double offset, spread, sum, mean, deviation;
    } cases[] = {
        {1, 1e9, 1e-3, 1.0000000000005e+16, 1000000000.0005, 0.0002886953505298202},
        {2, -1e12, 1, -9.999999999995e+18, -999999999999.5001, 0.2887005911248413},
    };
    for (const auto& c : cases) {
        const auto statistics = Create<IGenerateStatistics>(CLSID_BaseStatistics);
        std::uint64_t state = c.seed;
        for (int i = 0; i < 10'000'000; ++i) Require(statistics->AddValue(c.offset + c.spread * Uniform(state)));
        EXPECT_NEAR(Get(statistics, &IStatisticsResults::get_Sum), c.sum, 4 * UnitInTheLastPlace(c.sum));
        EXPECT_NEAR(Get(statistics, &IStatisticsResults::get_Mean), c.mean, 4 * UnitInTheLastPlace(c.mean));
        EXPECT_NEAR(Get(statistics, &IStatisticsResults::get_StandardDeviation), c.deviation, 1e-9 * c.deviation);
    }

    const auto statistics = Create<IGenerateStatistics>(CLSID_BaseStatistics);
    // The stored value is off by less than 6e-8, so a million of them are off by less than 0.06.
    // Doubles near 1e15 lie 0.125 apart, which makes the whole number the nearest one to the true
    // sum.
    for (int i = 0; i < 1'000'000; ++i) Require(statistics->AddValue(1e9 + 0.1));
    EXPECT_EQ(Get(statistics, &IStatisticsResults::get_Sum), 1'000'000'000'100'000);
    EXPECT_EQ(Get(statistics, &IStatisticsResults::get_Mean), 1e9 + 0.1);
    EXPECT_EQ(Get(statistics, &IStatisticsResults::get_StandardDeviation), 0);
}

TEST(BaseStatistics, KeepsTheMeanWithinTheRange) {
    // Summing and dividing can leave the range: three times 0.1 adds up to 0.30000000000000004,
    // and a third of that rounds to 0.10000000000000002.
    for (const double value : {0.1, 1.0 / 3, 1e300, -7e-310, 123456.789}) {
        for (const int count : {3, 7, 10, 49, 1000}) {
            const auto statistics = Create<IGenerateStatistics>(CLSID_BaseStatistics);
            for (int i = 0; i < count; ++i) Require(statistics->AddValue(value));
            EXPECT_EQ(Get(statistics, &IStatisticsResults::get_Mean), value) << value << " x " << count;
        }
    }
    // Subtracting one infinity from the other on the way would give NaN, which equals nothing and
    // fails both checks.
    const auto statistics = StatisticsOf({1, -HUGE_VAL, 2});
    EXPECT_EQ(Get(statistics, &IStatisticsResults::get_Sum), -HUGE_VAL);
    EXPECT_EQ(Get(statistics, &IStatisticsResults::get_Mean), -HUGE_VAL);
}

TEST(BaseStatistics, CountsInIntervalsOfTheFinalRange) {
    // Four intervals of 2.5 from 0 to 10: a value on a border belongs to the upper interval, so 5
    // counts in the third, while the maximum stays in the last.
    const auto statistics = StatisticsOf({10, 0, 2.5, 5, 4.9});
    EXPECT_EQ(IntervalCounts(statistics, 4), (Frequencies{1, 2, 1, 1}));
    // The range is now -10 to 10 in steps of 5, so values added earlier change their interval.
    statistics->AddValue(-10);
    EXPECT_EQ(IntervalCounts(statistics, 4), (Frequencies{1, 0, 3, 2}));
    EXPECT_EQ(Get(statistics, &IFrequencyStatistics::get_FrequencyIntervalSize), 5);
    // Without any spread the values all count in the first interval.
    EXPECT_EQ(IntervalCounts(StatisticsOf({3, 3}), 2), (Frequencies{2, 0}));

    LONG count = 1;
    EXPECT_RESULT(As<IFrequencyStatistics>(statistics)->get_FrequencyClassCount(4, &count), E_INVALIDARG);
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace vemo::test
