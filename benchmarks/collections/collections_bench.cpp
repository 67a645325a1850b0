/*
 * Times the collection classes against standard containers, sorts and plain memory copies. The
 * helpers make names and numbers that are the same in each run, and the inputs are prepared
 * outside the timed work. Building compares the property set with itself at two sizes, to show how
 * the cost per name grows. Sorting shares one buffer of reference results between its peers and
 * the check that reads them, so it depends on Compare running our side before the peer.
 */
#include <parallel/algorithm>

#include <random>
#include <thread>
#include <unordered_map>

#include "harness/harness.h"
#include "vemo/collections.h"
#include "vemo/compact_value.h"

namespace vemo::bench {
namespace {

std::vector<BString> Names(int count) {
    std::vector<BString> names;
    // The factor spreads the numbers but keeps the names distinct: index 2 gives "Property15838".
    // At 100,000 names the product still fits an int.
    for (int i = 0; i < count; ++i) names.emplace_back(ToUtf16("Property" + std::to_string(i * 7919)));
    return names;
}

ComPtr<IPropertySet> SetOf(const std::vector<BString>& names) {
    auto set = Create<IPropertySet>(CLSID_PropertySet);
    for (const BString& name : names) Check(set->SetProperty(name, Variant(1.5)));
    return set;
}

std::vector<double> RandomDoubles(std::size_t count) {
    std::vector<double> numbers(count);
    // The generator has its default seed, so each call starts the same sequence. The numbers come
    // from unsigned integers, so there is no NaN to upset the sorts or the comparison for
    // equality.
    std::ranges::generate(numbers, [random = std::mt19937_64()]() mutable { return static_cast<double>(random()); });
    return numbers;
}

void Lookups() {
    constexpr int kNames = 10'000;
    const auto names = Names(kNames);
    const auto set = SetOf(names);
    std::vector<String> keys;
    std::unordered_map<String, double> map;
    // The map copies each key. The lookups below use the strings in `keys`, so they have to hash
    // and compare the text as a caller would.
    for (const BString& name : names) map[keys.emplace_back(name.view())] = 1.5;

    Variant value;
    Compare("GetProperty among 10,000 names",
            Repeat(20 * kNames, [&, i = 0]() mutable { Check(set->GetProperty(names[i++ % kNames], &value)); }),
            "unordered_map", Repeat(20 * kNames, [&, i = 0]() mutable { DoNotOptimize(map.find(keys[i++ % kNames])); }),
            CostAtMost(3));
}

void Building() {
    constexpr int kPairs = 100'000;
    const auto inSetsOf = [](int size) {
        Side side = Repeat(kPairs / size, [names = Names(size)] { DoNotOptimize(SetOf(names)); });
        // Each step builds a whole set, so the count is replaced by the number of names: 100 sets
        // of 1,000 or one set of 100,000. Both rows then show time per name, and a ratio near 1
        // means the cost does not grow with size.
        side.operations = kPairs;
        return side;
    };
    Compare("SetProperty, per name of 100,000", inSetsOf(kPairs), "of 1,000", inSetsOf(1'000), CostAtMost(3));
}

/// Both sides include putting the numbers back out of order.
void Sorting() {
    const auto numbers = RandomDoubles(2'000'000);
    const auto vector = Create<IVariantVector>(CLSID_VariantVector);
    Check(vector->Resize(numbers.size()));
    // Taken after Resize, so the elements exist and can be overwritten in place before each sort.
    auto& values = *Query<ICPPVariantVector>(vector)->GetVector();
    Report("VariantVector element", sizeof values[0], "budget", 16, "B", CostAtMost(1));

    std::vector<double> plain;
    const auto ours = [&] {
        std::ranges::transform(numbers, values.begin(), [](double x) { return ZELB::Value(ZELB::KindDouble, x); });
        Check(vector->Sort());
    };
    // Checked after each run of the peer, which follows one of ours.
    const auto fault = [&] {
        const bool same = std::ranges::equal(values, plain, {}, [](const ZELB::Value& v) { return v.As<double>(); });
        return same ? std::string() : std::string("the sorted numbers differ");
    };
    const auto sequential = [&] {
        plain = numbers;
        std::sort(plain.begin(), plain.end());
    };
    // Our sort takes a thread for each core, and so does the peer.
    const auto threads = static_cast<int>(std::thread::hardware_concurrency());
    const auto parallel = [&] {
        plain = numbers;
        __gnu_parallel::sort(plain.begin(), plain.end(), std::less<double>(),
                             __gnu_parallel::multiway_mergesort_tag(threads));
    };
    // With 8 usable cores, 0.15 per core asks for 1.2 times the speed of the sequential sort.
    Compare("Sort of 2 million doubles", {ours}, "std::sort", {sequential, 1, fault},
            SpeedPerCoreAtLeast(0.15, threads));
    Compare("Sort of 2 million doubles", {ours}, "parallel sort", {parallel, 1, fault}, SpeedAtLeast(1));
}

void Storing() {
    const auto numbers = RandomDoubles(1'000'000);
    const auto array = Create<IDoubleArray>(CLSID_DoubleArray);
    for (double number : numbers) Check(array->Add(number));
    const auto loaded = Create<IPersistStream>(CLSID_DoubleArray);
    const auto stream = Create<IStream>(CLSID_MemoryBlobStream);
    const auto ours = [&] {
        // Each run writes over the same stream from its start. The second Seek is needed because
        // Save leaves the position behind the data that Load has to read.
        Check(stream->Seek(0, STREAM_SEEK_SET, nullptr));
        Check(Query<IPersistStream>(array)->Save(stream.get(), false));
        Check(stream->Seek(0, STREAM_SEEK_SET, nullptr));
        Check(loaded->Load(stream.get()));
    };

    // Both buffers are allocated and zeroed before timing, so the peer pays for the copies and not
    // for new pages. One copy stands for the save and one for the load.
    std::vector<double> first(numbers.size());
    std::vector<double> second(numbers.size());
    const auto peer = [&] {
        DoNotOptimize(std::memcpy(first.data(), numbers.data(), numbers.size() * sizeof(double)));
        DoNotOptimize(std::memcpy(second.data(), first.data(), numbers.size() * sizeof(double)));
    };
    Compare("DoubleArray of a million, save and load", {ours}, "two memcpy", {peer}, CostAtMost(5), 21);
}

}  // namespace

void RunBenchmarks() {
    Lookups();
    Building();
    Sorting();
    Storing();
}

}  // namespace vemo::bench
