#include "collections/vector/value_sort.h"

#include <boost/sort/block_indirect_sort/block_indirect_sort.hpp>
#include <boost/sort/pdqsort/pdqsort.hpp>

#include <cmath>
#include <system_error>

namespace vemo {

using namespace ZELB;

namespace {

constexpr std::size_t kLongestSequential = 4000;

bool IsNaN(const Value& value) noexcept {
    return (value.Kind() == KindDouble && std::isnan(value.As<double>())) ||
           (value.Kind() == KindFloat && std::isnan(value.As<float>()));
}

struct Precedes {
    bool operator()(const Value* a, const Value* b) const noexcept {
        if (a->IsText() && b->IsText()) return a->Text() < b->Text();
        return *a < *b || (a->Kind() == b->Kind() && IsNaN(*b) && !IsNaN(*a));
    }
};

/// Keys are sorted in the values' place, because a parallel sort that fails leaves its range in no known state.
template <class Less>
auto SortedKeys(const std::vector<Value>& values, auto keyOf, Less less) {
    std::vector<decltype(keyOf(values[0]))> keys(values.size());
    if (keys.size() > kLongestSequential) {
        try {
            std::ranges::transform(values, keys.begin(), keyOf);
            boost::sort::block_indirect_sort(keys.begin(), keys.end(), less);
            return keys;
        } catch (const std::system_error&) {
            // There are no threads to be had.
        }
    }
    std::ranges::transform(values, keys.begin(), keyOf);
    boost::sort::pdqsort(keys.begin(), keys.end(), less);
    return keys;
}

/// Numbers of one kind are their own keys, and compare without a branch.
template <class Number>
void SortNumbers(std::vector<Value>& values) {
    const ValueKind kind = values[0].Kind();
    const auto numbers = SortedKeys(
        values, [](const Value& value) { return value.As<Number>(); }, std::less<Number>());
    std::ranges::transform(numbers, values.begin(), [kind](Number number) { return Value(kind, number); });
}

void SortMixed(std::vector<Value>& values) {
    const auto order = SortedKeys(
        values, [](const Value& value) { return &value; }, Precedes());
    std::vector<Value> sorted;
    sorted.reserve(values.size());
    for (const Value* value : order) sorted.push_back(std::move(values[value - values.data()]));
    values = std::move(sorted);
}

}  // namespace

void SortValues(std::vector<Value>& values) {
    if (values.size() < 2) return;
    const ValueKind kind = values[0].Kind();
    const bool uniform = std::ranges::all_of(values, [kind](const Value& v) { return v.Kind() == kind && !IsNaN(v); });
    if (uniform && kind == KindDouble) return SortNumbers<double>(values);
    if (uniform && kind == KindInt32) return SortNumbers<LONG>(values);
    if (uniform && (kind == KindInt64 || kind == KindDate)) return SortNumbers<LONGLONG>(values);
    SortMixed(values);
}

}  // namespace vemo
