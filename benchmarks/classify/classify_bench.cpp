/*
 * Times the classification methods on a million log-normal values and sets them against sorting
 * those values. One `Data` object holds the values raw, sorted and as a histogram, and the sides
 * read it by reference, so it must outlive them. MakeMethod configures a classifier, which
 * Classifying runs on the ready histogram and FromRawValues runs after building the histogram from
 * raw values. The last rows measure the memory of one classification and the cost of gathering
 * statistics value by value.
 */
#include <random>

#include "harness/harness.h"
#include "vemo/classify.h"

namespace vemo::bench {
namespace {

constexpr int kValues = 1'000'000;

struct Data {
    Data() : shuffled(kValues) {
        // The fixed seed gives the same values in each run of the program.
        std::mt19937 random(1);
        // A new distribution for each value carries nothing over from the previous one, so the
        // values depend on the generator alone.
        std::ranges::generate(shuffled, [&] { return std::lognormal_distribution(0.0, 1.0)(random); });
        sorted = shuffled;
        std::ranges::sort(sorted);
        values = NumberArray(VT_R8, sorted.data(), kValues);
        // Each value is an entry of its own with frequency 1. The temporary vector lives long
        // enough because NumberArray copies the numbers before it returns.
        frequencies = NumberArray(VT_I4, std::vector<LONG>(kValues, 1).data(), kValues);
    }

    std::vector<double> shuffled;
    std::vector<double> sorted;
    Variant values;
    Variant frequencies;
};

/// A method with the settings that give it about `wanted` classes on the data.
ComPtr<IClassifyGEN> MakeMethod(const Data& data, REFCLSID clsid, LONG wanted) {
    const auto method = Create<IClassifyGEN>(clsid);
    // The values start close to zero, so the largest divided by `wanted` is the width that gives
    // about that many classes: a largest value of 96 and 32 classes make it 3.
    if (const auto range = Query<IIntervalRange>(method)) Check(range->put_IntervalRange(data.sorted.back() / wanted));
    if (const auto deviation = Query<IDeviationInterval>(method)) {
        // These are the mean and deviation of the distribution itself: the square root of e is
        // about 1.65, and the square root of e(e - 1) is about 2.16.
        Check(deviation->put_Mean(1.65));
        Check(deviation->put_StandardDev(2.16));
        Check(deviation->put_DeviationInterval(0.25));
    }
    return method;
}

Side Classifying(const Data& data, REFCLSID clsid, LONG wanted) {
    const auto method = MakeMethod(data, clsid, wanted);
    return {[&data, method, wanted] {
        // Classify receives the address of the count, so each run starts again from the wanted
        // number.
        LONG classes = wanted;
        Check(method->Classify(data.values, data.frequencies, &classes));
    }};
}

void AddingValues(const Data& data) {
    const auto ours = [&] {
        const auto statistics = Create<IGenerateStatistics>(CLSID_BaseStatistics);
        for (double value : data.shuffled) statistics->AddValue(value);
    };
    // Welford's update, traced for 2 and 4: the mean goes to 2 and then 3, and `squares` goes to 0
    // and then 2 * (4 - 3) = 2, the sum of the squared deviations.
    const auto welford = [&] {
        double count = 0, mean = 0, squares = 0;
        for (double value : data.shuffled) {
            const double step = value - mean;
            mean += step / ++count;
            squares += step * (value - mean);
        }
        DoNotOptimize(squares);
    };
    Compare("BaseStatistics::AddValue", {ours, kValues}, "bare Welford update", {welford, kValues}, CostAtMost(5));
}

/// The values sorted and counted, as a host would make the histogram, with the standard library.
struct Counted {
    std::vector<double> values;
    std::vector<LONG> frequencies;
};

// Equal values are neighbours after the sort, so comparing with the last entry is enough: 3, 1, 3
// gives the values 1, 3 with frequencies 1, 2. An empty input gives an empty histogram.
Counted SortAndCount(const std::vector<double>& raw) {
    std::vector<double> sorted = raw;
    std::sort(sorted.begin(), sorted.end());
    Counted counted;
    counted.values.reserve(sorted.size());
    counted.frequencies.reserve(sorted.size());
    for (const double value : sorted) {
        if (!counted.values.empty() && counted.values.back() == value) {
            ++counted.frequencies.back();
        } else {
            counted.values.push_back(value);
            counted.frequencies.push_back(1);
        }
    }
    return counted;
}

/// The whole job of a host that holds raw values: the histogram, then the breaks.
void FromRawValues(const Data& data, const char* name, REFCLSID clsid, LONG wanted, double goal) {
    const auto classifier = MakeMethod(data, clsid, wanted);
    // The peer does the histogram alone, which our side does as well. A goal of 1.2 thus leaves a
    // fifth of that time for filling the arrays and finding the breaks.
    const Side peer{[&] { DoNotOptimize(SortAndCount(data.shuffled)); }};
    const Side ours{[&] {
        const Counted counted = SortAndCount(data.shuffled);
        const auto size = static_cast<ULONG>(counted.values.size());
        const Variant values = NumberArray(VT_R8, counted.values.data(), size);
        const Variant frequencies = NumberArray(VT_I4, counted.frequencies.data(), size);
        LONG classes = wanted;
        Check(classifier->Classify(values, frequencies, &classes));
    }};
    Compare(std::string("raw values, ") + name, ours, "sort and count", peer, CostAtMost(goal), 5);
}

}  // namespace

void RunBenchmarks() {
    const Data data;
    const Side sorting{[&] {
        // Sorting a fresh copy keeps the input unsorted for the next run.
        std::vector<double> copy = data.shuffled;
        std::sort(copy.begin(), copy.end());
        DoNotOptimize(copy);
    }};
    // Breaks of a histogram that is at hand, against a sort of the values; these methods do more than a sort would.
    const struct {
        const char* name;
        CLSID method;
        LONG classes;
        double goal;
    } rows[] = {
        {"natural breaks, 5 classes", CLSID_NaturalBreaks, 5, 2},
        {"natural breaks, 32 classes", CLSID_NaturalBreaks, 32, 10},
        {"geometrical interval, 32 classes", CLSID_GeometricalInterval, 32, 1},
        {"quantile, 32 classes", CLSID_Quantile, 32, 1},
    };
    for (const auto& row : rows)
        Compare(row.name, Classifying(data, row.method, row.classes), "std::sort", sorting, CostAtMost(row.goal), 5);

    // The whole job from raw values, where the histogram is most of the work.
    const struct {
        const char* name;
        CLSID method;
        LONG classes;
        double goal;
    } wholeJobs[] = {
        {"natural breaks, 5 classes", CLSID_NaturalBreaks, 5, 2},
        {"natural breaks, 32 classes", CLSID_NaturalBreaks, 32, 3},
        {"geometrical interval, 32 classes", CLSID_GeometricalInterval, 32, 1.3},
        {"quantile, 32 classes", CLSID_Quantile, 32, 1.2},
        {"equal interval, 32 classes", CLSID_EqualInterval, 32, 1.2},
        {"defined interval, 32 classes", CLSID_DefinedInterval, 32, 1.2},
        {"standard deviation, quarter steps", CLSID_StandardDeviation, 32, 1.2},
    };
    for (const auto& row : wholeJobs) FromRawValues(data, row.name, row.method, row.classes, row.goal);

    // A million entries of 8 + 4 bytes are about 11.4 MiB, so the goal allows a growth of about
    // 22.9 MiB.
    const double histogramSize = kValues * (sizeof(double) + sizeof(LONG)) / double(1 << 20);
    Report("geometrical interval, 256 classes, memory",
           PeakMemory(Classifying(data, CLSID_GeometricalInterval, 256).work), "the histogram", histogramSize, "MiB",
           CostAtMost(2));
    AddingValues(data);
}

}  // namespace vemo::bench
