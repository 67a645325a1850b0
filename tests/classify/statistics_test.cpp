#include <cmath>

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
}

TEST(BaseStatistics, KeepsASmallSpreadOnLargeValues) {
    Values values{10'000'000.2};
    for (int i = 0; i < 500; ++i) values.insert(values.end(), {10'000'000.1, 10'000'000.3});
    EXPECT_NEAR(Get(StatisticsOf(values), &IStatisticsResults::get_StandardDeviation), 0.1, 1e-8);
}

TEST(BaseStatistics, CountsInIntervalsOfTheFinalRange) {
    const auto statistics = StatisticsOf({10, 0, 2.5, 5, 4.9});
    EXPECT_EQ(IntervalCounts(statistics, 4), (Frequencies{1, 2, 1, 1}));
    statistics->AddValue(-10);
    EXPECT_EQ(IntervalCounts(statistics, 4), (Frequencies{1, 0, 3, 2}));
    EXPECT_EQ(Get(statistics, &IFrequencyStatistics::get_FrequencyIntervalSize), 5);
    EXPECT_EQ(IntervalCounts(StatisticsOf({3, 3}), 2), (Frequencies{2, 0}));

    LONG count = 1;
    EXPECT_RESULT(As<IFrequencyStatistics>(statistics)->get_FrequencyClassCount(4, &count), E_INVALIDARG);
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace vemo::test
