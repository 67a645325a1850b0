/*
 * Helpers that run a classification method over plain vectors and gather the result code, class
 * count and breaks into one Outcome that tests can compare and print.
 */
#pragma once

#include <vector>

#include "support/testing.h"
#include "vemo/classify.h"

namespace vemo::test {

using Values = std::vector<double>;
using Frequencies = std::vector<LONG>;

template <class T>
Variant ArrayOf(const std::vector<T>& elements) {
    Variant array;
    // Element types other than double are passed as VT_I4, so LONG is the other type that fits.
    Require(MakeArray(std::is_same_v<T, double> ? VT_R8 : VT_I4, elements.data(), elements.size(), &array));
    return array;
}

struct Outcome {
    HRESULT result;
    LONG classes;
    Values breaks;

    bool operator==(const Outcome&) const = default;
    friend void PrintTo(const Outcome& outcome, std::ostream* out) {
        *out << std::hex << outcome.result << std::dec << ", " << outcome.classes << ", "
             << testing::PrintToString(outcome.breaks);
    }
};

template <class Method>
Values BreaksOf(const Method& method) {
    const Variant breaks = Get(method, &IClassify::get_ClassBreaks);
    const auto elements = ElementsOf<double>(breaks);
    return {elements.begin(), elements.end()};
}

/// Every frequency is 1 unless they are given.
template <class Method>
Outcome Classify(const Method& method, const Values& values, LONG classes, Frequencies frequencies = {}) {
    // Fills missing frequencies with 1 and also cuts a list that is longer than the values.
    frequencies.resize(values.size(), 1);
    const HRESULT result = As<IClassifyGEN>(method)->Classify(ArrayOf(values), ArrayOf(frequencies), &classes);
    // The breaks are read even after a failure, so they can be those of an earlier call.
    return {result, classes, BreaksOf(method)};
}

// Needs at least one break, as n breaks bound n - 1 classes.
inline Outcome Made(const Values& breaks) { return {S_OK, static_cast<LONG>(breaks.size()) - 1, breaks}; }

}  // namespace vemo::test
