#include "services/profiler.h"

#include <malloc.h>
#include <unistd.h>

#include <ctime>

#include "hubkit/format.h"

namespace vemo {
namespace {

/// Asks the system about a process, and hands out what `describe` makes of the answer.
template <class Facts, class Describe, class Out>
HRESULT Inspect(LONG process, std::optional<Facts> (*ask)(DWORD), Describe describe, Out* out) noexcept try {
    RETURN_IF_NULL(out);
    *out = {};
    const auto facts = ask(process);
    return facts ? CopyOut(describe(*facts), out) : E_FAIL;
}
CATCH_RETURN

// Without leading zeros, as "0:3:7": hosts show and compare these texts as they come.
String DurationText(std::chrono::milliseconds duration) {
    const std::chrono::hh_mm_ss parts(duration);
    return Format("{}:{}:{}", parts.hours().count(), parts.minutes().count(), parts.seconds().count());
}

String CreationText(const ProcessTimes& times) {
    const std::time_t creation = std::chrono::system_clock::to_time_t(times.creation);
    std::tm local{};
    tzset();
    localtime_r(&creation, &local);
    return Format("{}:{}:{}", local.tm_hour, local.tm_min, local.tm_sec);
}

String ModuleReport(const std::vector<ProcessModule>& modules) {
    String report;
    for (const auto& [path, address, size] : modules) {
        report += Format("{}\r\n\tFile Location : {} (0x{:08X})\r\n\tSize of Image : {}\r\n",
                         path.substr(path.rfind('/') + 1), path, address, size);
    }
    return report;
}

LONG TotalSize(const std::vector<ProcessModule>& modules) noexcept {
    std::size_t total = 0;
    for (const ProcessModule& module : modules) total += module.size;
    return static_cast<LONG>(std::min<std::size_t>(total, INT32_MAX));
}

}  // namespace

HRESULT Profiler::get_ElapsedSeconds(double* seconds) noexcept {
    RETURN_IF_NULL(seconds);
    return m_stopwatch ? CopyOut(TimerTable::SecondsBetween(*m_stopwatch, TimerTable::Clock::now()), seconds) : E_FAIL;
}

HRESULT Profiler::StopTimer(double* seconds) noexcept {
    RETURN_IF_FAILED(get_ElapsedSeconds(seconds));
    m_stopwatch.reset();
    return S_OK;
}

HRESULT Profiler::CreateTimer(LONG* index) noexcept try {
    RETURN_IF_NULL(index);
    return CopyOut(m_timers.Create(), index);
}
CATCH_RETURN

HRESULT Profiler::get_CurrentProcessID(LONG* id) noexcept { return CopyOut(getpid(), id); }

HRESULT Profiler::get_CreationTime(BSTR* time) noexcept {
    return Inspect(m_process, GetProcessTimes, CreationText, time);
}

HRESULT Profiler::get_KernelTime(BSTR* time) noexcept {
    return Inspect(
        m_process, GetProcessTimes, [](const ProcessTimes& times) { return DurationText(times.kernel); }, time);
}

HRESULT Profiler::get_UserTime(BSTR* time) noexcept {
    return Inspect(
        m_process, GetProcessTimes, [](const ProcessTimes& times) { return DurationText(times.user); }, time);
}

HRESULT Profiler::GetCounter(ULONGLONG ProcessMemory::*counter, ULONG* out) const noexcept {
    const auto capped = [&](const ProcessMemory& memory) {
        return ULONG(counter ? std::min<ULONGLONG>(memory.*counter, UINT32_MAX) : 0);
    };
    return Inspect(m_process, GetProcessMemory, capped, out);
}

HRESULT Profiler::EmptyWorkingSet() noexcept {
    if (m_process != getpid()) return E_FAIL;
    malloc_trim(0);
    return S_OK;
}

HRESULT Profiler::get_ModuleReport(BSTR* report) noexcept {
    return Inspect(m_process, GetProcessModules, ModuleReport, report);
}

HRESULT Profiler::get_ModuleCount(LONG* count) noexcept {
    return Inspect(
        m_process, GetProcessModules, [](const auto& modules) { return static_cast<LONG>(modules.size()); }, count);
}

HRESULT Profiler::get_TotalImageSize(LONG* size) noexcept {
    return Inspect(m_process, GetProcessModules, TotalSize, size);
}

}  // namespace vemo
