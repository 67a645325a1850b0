// Measures our code and a peer side by side, and prints one row for each goal.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/text/text.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/variant.h"
#include "vemo/streams.h"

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

/// A memory stream that holds a copy of `bytes`, at its start.
ComPtr<IMemoryBlobStream> StreamOf(std::string_view bytes);

/// Replaces `bytes` by what the stream holds from its position on, keeping their memory for the next time.
void ReadAll(IStream& stream, std::string& bytes);

/// Everything that the stream holds, read from its start.
std::string ContentOf(IStream& stream);

/// A one-dimensional array, counted from 0, of copies of `count` numbers of a type.
Variant NumberArray(VARTYPE type, const void* numbers, ULONG count);

struct Goal {
    double ratio;
    bool ofSpeed;  ///< The ratio is the peer's cost over ours, and a minimum; else ours over the peer's, and a maximum.
    double perCore = 0;  ///< When not 0, `ratio` is this times the cores that the row could use.
};

/// Ours costs at most `ratio` times what the peer costs.
constexpr Goal CostAtMost(double ratio) { return {ratio, false}; }
/// Ours runs at least `ratio` times as fast as the peer.
constexpr Goal SpeedAtLeast(double ratio) { return {ratio, true}; }

/// Ours, on `threads` threads, runs at least `ratio` times as fast as the peer for each core that it can use: the
/// lesser of `threads` and the cores of this process.
Goal SpeedPerCoreAtLeast(double ratio, int threads);

/// The processors that this process may run on.
int Cores();

/// Work that is timed as a whole, and the number of operations that it holds.
struct Side {
    std::function<void()> work;
    double operations = 1;
    /// Asked after each run, outside the timing. A text that is not empty says why the run failed, and fails the row.
    std::function<std::string()> fault{};
};

/// `count` calls of a short operation.
template <class Operation>
Side Repeat(int count, Operation operation) {
    return {[=]() mutable {
                for (int i = 0; i < count; ++i) operation();
            },
            static_cast<double>(count)};
}

/// Consolidates the freed blocks of the heap, so that a timed run does not pay for what was freed before it.
void SettleHeap();

/// Warms both sides up, runs them in turns and prints the medians of their times for one operation. The heap is
/// settled before every run.
void Compare(std::string_view name, const Side& ours, std::string_view peerName, const Side& peer, Goal goal,
             int runs = 9);

/// Prints a row of costs that were measured some other way.
void Report(std::string_view name, double ours, std::string_view peerName, double peer, std::string_view unit,
            Goal goal);

/// Prints a row that could not be measured, and makes the program fail when it ends.
void ReportFailure(std::string_view name, std::string_view reason);

/// How far `work` raises the resident memory, in MiB. It runs in a child process.
double PeakMemory(const std::function<void()>& work);

}  // namespace vemo::bench
