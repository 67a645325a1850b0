/*
 * Runs a benchmark program and prints a row for each comparison. `main` calls RunBenchmarks, which
 * each program defines, and Compare times both sides in turn and hands the medians to Report.
 * Report also serves rows that are not times, such as the growth that PeakMemory measures in a
 * child process. A missed goal is printed as "short" but leaves the exit status alone, while
 * ReportFailure sets the flag that makes the program fail.
 */
#include "harness/harness.h"

#include <malloc.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

namespace vemo::bench {
namespace {

bool g_failed = false;

/// Only the rows whose name holds the text of `BENCH_ROWS` run, when it is set: for profiling one of them.
bool Chosen(std::string_view row) {
    // The match is case-sensitive and may be anywhere in the name. A variable that is set but
    // empty matches all rows.
    const char* const chosen = std::getenv("BENCH_ROWS");
    return !chosen || row.find(chosen) != std::string_view::npos;
}

/// One run of `side` after the heap is settled, or nothing when the side reports a fault.
std::optional<double> Nanoseconds(const Side& side, std::string_view row) {
    SettleHeap();
    const auto start = std::chrono::steady_clock::now();
    side.work();
    const auto end = std::chrono::steady_clock::now();
    // The check comes after the clock has stopped, so its cost is not in the result.
    if (side.fault) {
        if (const std::string fault = side.fault(); !fault.empty()) {
            ReportFailure(row, fault);
            return std::nullopt;
        }
    }
    return std::chrono::duration<double, std::nano>(end - start).count() / side.operations;
}

// Takes the middle of the sorted values, index 10 of 21. For an even count it is the upper of the
// two middle ones. The list must not be empty.
double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// Finds the line that starts with `field` and converts its kibibytes: "VmRSS: 2048 kB" gives 2.
// The name needs its colon, since the rest of the line is parsed as a number. A field that is not
// found gives 0.
double StatusMebibytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024;
    }
    return 0;
}

}  // namespace

// Ends the whole program on a failed call, unlike ReportFailure, which lets later rows run.
// Success codes other than S_OK pass.
void Check(HRESULT result) {
    if (SUCCEEDED(result)) return;
    fmt::print(stderr, "A call failed with 0x{:08X}.\n", static_cast<ULONG>(result));
    std::exit(EXIT_FAILURE);
}

ComPtr<IMemoryBlobStream> StreamOf(std::string_view bytes) {
    const auto stream = Create<IMemoryBlobStream>(CLSID_MemoryBlobStream);
    Check(stream->ImportFromMemory(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<ULONG>(bytes.size())));
    return stream;
}

void ReadAll(IStream& stream, std::string& bytes) {
    bytes.clear();
    char block[16 * 1024];
    // Starting at 1 only lets the loop begin. Short reads are fine, as the loop goes on until a
    // read gives no bytes.
    for (ULONG read = 1; read > 0;) {
        Check(stream.Read(block, sizeof block, &read));
        bytes.append(block, read);
    }
}

std::string ContentOf(IStream& stream) {
    Check(stream.Seek(0, STREAM_SEEK_SET, nullptr));
    std::string bytes;
    ReadAll(stream, bytes);
    return bytes;
}

// Copies `count` numbers, whose size must be that of an element of `type`, so the caller may drop
// its buffer afterwards. With a count of zero the pointer is not read.
Variant NumberArray(VARTYPE type, const void* numbers, ULONG count) {
    Variant array(VT_ARRAY | type, SafeArrayCreateVector(type, 0, count));
    Check(array.parray ? S_OK : E_OUTOFMEMORY);
    if (count > 0) std::memcpy(array.parray->pvData, numbers, std::size_t{count} * array.parray->cbElements);
    return array;
}

// With a ratio of 0.15, 16 threads and 8 usable cores, the goal is 0.15 * 8 = 1.2. The ratio per
// core is kept as well, so that Report can print how the goal came about.
Goal SpeedPerCoreAtLeast(double ratio, int threads) { return {ratio * std::min(threads, Cores()), true, ratio}; }

int Cores() {
    // Counts the cores this process may run on, which can be fewer than the machine has. If the
    // system does not tell, it is 1.
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

void SettleHeap() {
    // A request this large makes the allocator consolidate its freed small blocks, and its release consolidates them
    // again with the top of the heap. With freed memory kept, the pages stay mapped and touched.
    constexpr std::size_t kSize = 8 << 20;
    void* block = std::malloc(kSize);
    // Keeps the compiler from removing the unused allocation and its release.
    DoNotOptimize(block);
    std::free(block);
}

void Compare(std::string_view name, const Side& ours, std::string_view peerName, const Side& peer, Goal goal,
             int runs) {
    if (!Chosen(name)) return;
    std::vector<double> ourTimes;
    std::vector<double> peerTimes;
    // The sides alternate, so a slow change in the machine's speed affects both alike. A fault on
    // either side ends the row without a result.
    for (int run = -1; run < runs; ++run) {  // The first run warms up.
        const auto time = Nanoseconds(ours, name);
        if (!time) return;
        const auto peerTime = Nanoseconds(peer, name);
        if (!peerTime) return;
        if (run < 0) continue;
        ourTimes.push_back(*time);
        peerTimes.push_back(*peerTime);
    }
    const double time = Median(ourTimes);
    const double peerTime = Median(peerTimes);
    // The shorter time picks the unit for both, so it does not shrink to a fraction of a large
    // one: 1,500 ns and 2,000,000 ns print as 1.5 us and 2000.0 us.
    const double shorter = std::min(time, peerTime);
    const auto [unit, scale] = shorter >= 1e6   ? std::pair("ms", 1e6)
                               : shorter >= 1e3 ? std::pair("us", 1e3)
                                                : std::pair("ns", 1.0);
    Report(name, time / scale, peerName, peerTime / scale, unit, goal);
}

void Report(std::string_view name, double ours, std::string_view peerName, double peer, std::string_view unit,
            Goal goal) {
    if (!Chosen(name)) return;
    // Above 1 means faster for a speed goal and dearer for a cost goal: 2 ms against 6 ms is a
    // speed of 3, and 6 ms against 3 ms is a cost of 2.
    const double ratio = goal.ofSpeed ? peer / ours : ours / peer;
    const bool met = goal.ofSpeed ? ratio >= goal.ratio : ratio <= goal.ratio;
    const std::string target = goal.perCore == 0
                                   ? fmt::format("{}", goal.ratio)
                                   : fmt::format("{} x {} cores", goal.perCore, std::lround(goal.ratio / goal.perCore));
    fmt::print("{:<48}{:>8.1f} {:<3}  {:<30}{:>8.1f} {:<3}  {:<5}{:>7.2f} {} {:<5} {}\n", name, ours, unit, peerName,
               peer, unit, goal.ofSpeed ? "speed" : "cost", ratio, goal.ofSpeed ? ">=" : "<=", target,
               met ? "ok" : "short");
    std::fflush(stdout);
}

void ReportFailure(std::string_view name, std::string_view reason) {
    fmt::print("{:<48}FAILED: {}\n", name, reason);
    std::fflush(stdout);
    fmt::print(stderr, "The row \"{}\" failed: {}\n", name, reason);
    g_failed = true;
}

// Runs `work` in a forked child and returns by how many MiB its peak of resident memory rose.
// Whatever the work changes in memory stays in the child, and only the number comes back through
// the pipe.
double PeakMemory(const std::function<void()>& work) {
    int ends[2];
    Check(pipe(ends) == 0 ? S_OK : E_FAIL);
    double growth = 0;
    const pid_t child = fork();
    if (child == 0) {
        // Freed heap memory goes back to the system first. Otherwise the work could reuse pages
        // already counted in `before`, and the growth would look too small.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";  // Resets the peak to the present size.
        const double before = StatusMebibytes("VmRSS:");
        work();
        growth = StatusMebibytes("VmHWM:") - before;
        // `_exit` skips the exit handlers and output buffers inherited from the parent, which
        // would otherwise run or be written twice.
        _exit(write(ends[1], &growth, sizeof growth) != sizeof growth);
    }
    // With the parent's writing end closed, a child that dies early makes the read return 0 bytes
    // instead of blocking, and Check then ends the program.
    close(ends[1]);
    Check(read(ends[0], &growth, sizeof growth) == sizeof growth ? S_OK : E_FAIL);
    close(ends[0]);
    waitpid(child, nullptr, 0);
    return growth;
}

}  // namespace vemo::bench

int main() {
    std::thread([] {}).join();  // The C++ library uses atomic instructions only once a process has had a second thread.
    vemo::bench::RunBenchmarks();
    return vemo::bench::g_failed ? EXIT_FAILURE : EXIT_SUCCESS;
}
