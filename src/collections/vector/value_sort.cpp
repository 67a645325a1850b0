#include "collections/vector/value_sort.h"

#include <boost/sort/pdqsort/pdqsort.hpp>

#include <cmath>
#include <span>
#include <thread>

namespace vemo {

using namespace ZELB;

namespace {

constexpr std::size_t kLongestSequential = 4000;

bool IsNaN(const Value& value) noexcept {
    return (value.Kind() == KindDouble && std::isnan(value.As<double>())) ||
           (value.Kind() == KindFloat && std::isnan(value.As<float>()));
}

struct Precedes {
    bool operator()(const Value& a, const Value& b) const noexcept {
        if (a.IsText() && b.IsText()) return a.Text() < b.Text();
        return a < b || (a.Kind() == b.Kind() && IsNaN(b) && !IsNaN(a));
    }
};

/// Parts the range at its median and gives each half its share of the threads. Only starting a thread can fail, which
/// is why this is not Boost's parallel sort: that one never returns when a worker runs out of memory.
template <class T, class Less>
void SortOnThreads(std::span<T> range, Less less, unsigned threads = std::thread::hardware_concurrency()) noexcept {
    if (threads < 2 || range.size() <= kLongestSequential)
        return boost::sort::pdqsort(range.begin(), range.end(), less);
    const auto middle = range.begin() + std::ssize(range) / 2;
    std::nth_element(range.begin(), middle, range.end(), less);
    const auto sortLowerHalf = [=] { SortOnThreads<T>({range.begin(), middle}, less, threads / 2); };
    std::jthread worker;
    try {
        worker = std::jthread(sortLowerHalf);
    } catch (const std::exception&) {
        sortLowerHalf();
    }
    SortOnThreads<T>({middle, range.end()}, less, threads - threads / 2);
}

/// Numbers of one kind sort faster on their own: they take half the room and compare without a branch.
template <class Number>
void SortNumbers(std::vector<Value>& values) {
    const ValueKind kind = values[0].Kind();
    std::vector<Number> numbers(values.size());
    std::ranges::transform(values, numbers.begin(), [](const Value& value) { return value.As<Number>(); });
    SortOnThreads<Number>(numbers, std::less<Number>());
    std::ranges::transform(numbers, values.begin(), [kind](Number number) { return Value(kind, number); });
}

}  // namespace

void SortValues(std::vector<Value>& values) {
    if (values.size() < 2) return;
    const ValueKind kind = values[0].Kind();
    const bool uniform = std::ranges::all_of(values, [kind](const Value& v) { return v.Kind() == kind && !IsNaN(v); });
    if (uniform && kind == KindDouble) return SortNumbers<double>(values);
    if (uniform && kind == KindInt32) return SortNumbers<LONG>(values);
    if (uniform && (kind == KindInt64 || kind == KindDate)) return SortNumbers<LONGLONG>(values);
    SortOnThreads<Value>(values, Precedes());
}

}  // namespace vemo
