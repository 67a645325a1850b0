// Measures our code and a peer side by side, and prints one row for each goal.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string_view>

#include "hubkit/stream_io.h"

namespace vemo::bench {

using benchmark::DoNotOptimize;

/// Defined by each area.
void RunBenchmarks();

/// Ends the program when a call fails.
void Check(HRESULT result);

template <class I>
ComPtr<I> Create(REFCLSID clsid) {
    ComPtr<I> object;
    Check(CreateInstanceAs(object, clsid));
    return object;
}

struct Goal {
    double ratio;
    bool ofSpeed;  ///< The ratio is the peer's cost over ours, and a minimum; else ours over the peer's, and a maximum.
};

/// Ours costs at most `ratio` times what the peer costs.
constexpr Goal CostAtMost(double ratio) { return {ratio, false}; }
/// Ours runs at least `ratio` times as fast as the peer.
constexpr Goal SpeedAtLeast(double ratio) { return {ratio, true}; }

/// Work that is timed as a whole, and the number of operations that it holds.
struct Side {
    std::function<void()> work;
    double operations = 1;
};

/// `count` calls of a short operation.
template <class Operation>
Side Repeat(int count, Operation operation) {
    return {[=]() mutable {
                for (int i = 0; i < count; ++i) operation();
            },
            static_cast<double>(count)};
}

/// Warms both sides up, runs them in turns and prints the medians of their times for one operation.
void Compare(std::string_view name, const Side& ours, std::string_view peerName, const Side& peer, Goal goal,
             int runs = 9);

/// Prints a row of costs that were measured some other way.
void Report(std::string_view name, double ours, std::string_view peerName, double peer, std::string_view unit,
            Goal goal);

/// How far `work` raises the resident memory, in MiB. It runs in a child process.
double PeakMemory(const std::function<void()>& work);

}  // namespace vemo::bench
