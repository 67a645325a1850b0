#include "harness/harness.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace vemo::bench {
namespace {

double Nanoseconds(const Side& side) {
    const auto start = std::chrono::steady_clock::now();
    side.work();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / side.operations;
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

double StatusMebibytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024;
    }
    return 0;
}

}  // namespace

void Check(HRESULT result) {
    if (SUCCEEDED(result)) return;
    fmt::print(stderr, "A call failed with 0x{:08X}.\n", static_cast<ULONG>(result));
    std::exit(EXIT_FAILURE);
}

void Compare(std::string_view name, const Side& ours, std::string_view peerName, const Side& peer, Goal goal,
             int runs) {
    ours.work();
    peer.work();
    std::vector<double> ourTimes;
    std::vector<double> peerTimes;
    for (int run = 0; run < runs; ++run) {
        ourTimes.push_back(Nanoseconds(ours));
        peerTimes.push_back(Nanoseconds(peer));
    }
    const double time = Median(ourTimes);
    const double peerTime = Median(peerTimes);
    const double shorter = std::min(time, peerTime);
    const auto [unit, scale] = shorter >= 1e6   ? std::pair("ms", 1e6)
                               : shorter >= 1e3 ? std::pair("us", 1e3)
                                                : std::pair("ns", 1.0);
    Report(name, time / scale, peerName, peerTime / scale, unit, goal);
}

void Report(std::string_view name, double ours, std::string_view peerName, double peer, std::string_view unit,
            Goal goal) {
    const double ratio = goal.ofSpeed ? peer / ours : ours / peer;
    const bool met = goal.ofSpeed ? ratio >= goal.ratio : ratio <= goal.ratio;
    fmt::print("{:<44}{:>8.1f} {:<3}  {:<26}{:>8.1f} {:<3}  {:<5}{:>7.2f} {} {:<5} {}\n", name, ours, unit, peerName,
               peer, unit, goal.ofSpeed ? "speed" : "cost", ratio, goal.ofSpeed ? ">=" : "<=", goal.ratio,
               met ? "ok" : "short");
    std::fflush(stdout);
}

double PeakMemory(const std::function<void()>& work) {
    int ends[2];
    Check(pipe(ends) == 0 ? S_OK : E_FAIL);
    double growth = 0;
    const pid_t child = fork();
    if (child == 0) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";  // Resets the peak to the present size.
        const double before = StatusMebibytes("VmRSS:");
        work();
        growth = StatusMebibytes("VmHWM:") - before;
        _exit(write(ends[1], &growth, sizeof growth) != sizeof growth);
    }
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
}
