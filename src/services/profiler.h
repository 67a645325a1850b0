#pragma once

#include "module/component.h"
#include "platform/process/process_status.h"
#include "services/timer_table.h"
#include "vemo/services.h"

namespace vemo {

/// Timers, and the times, memory and modules of one monitored process.
class Profiler final : public Component<Profiler, ITimerInfo2, IDllInfo, IMemoryInfo, IProcessInfo> {
public:
    static constexpr ClassInfo kClass{CLSID_Profiler, u"Profiler"};

    HRESULT StartTimer() noexcept override {
        return m_stopwatch ? E_FAIL : Store(m_stopwatch, TimerTable::Clock::now());
    }
    HRESULT get_ElapsedSeconds(double* seconds) noexcept override;
    HRESULT StopTimer(double* seconds) noexcept override;

    HRESULT CreateTimer(LONG* index) noexcept override;
    HRESULT get_TimerElapsed(LONG index, double* seconds) noexcept override {
        return seconds ? m_timers.Read(index, seconds, Then::GoOn) : E_POINTER;
    }
    HRESULT LapTimer(LONG index, double* seconds) noexcept override {
        return m_timers.Read(index, seconds, Then::Restart);
    }
    HRESULT ReleaseTimer(LONG index, double* seconds) noexcept override {
        return m_timers.Read(index, seconds, Then::Release);
    }
    // The stopwatch runs on through a pause: hosts time a whole job with it, pauses and all.
    HRESULT PauseTimers() noexcept override { return m_timers.Pause() ? S_OK : E_FAIL; }
    HRESULT ResumeTimers() noexcept override { return m_timers.Resume() ? S_OK : E_FAIL; }

    HRESULT get_CurrentProcessID(LONG* id) noexcept override;
    HRESULT get_ProcessID(LONG* id) noexcept override { return CopyOut(m_process, id); }
    // Process 0 is E_POINTER, not E_INVALIDARG: hosts written for it test for that code.
    HRESULT put_ProcessID(LONG id) noexcept override { return id == 0 ? E_POINTER : Store(m_process, id); }
    HRESULT get_CreationTime(BSTR* time) noexcept override;
    HRESULT get_KernelTime(BSTR* time) noexcept override;
    HRESULT get_UserTime(BSTR* time) noexcept override;

    HRESULT get_PageFaultCount(ULONG* count) noexcept override { return GetCounter(&ProcessMemory::pageFaults, count); }
    HRESULT get_PeakWorkingSetSize(ULONG* size) noexcept override {
        return GetCounter(&ProcessMemory::peakWorkingSet, size);
    }
    HRESULT get_WorkingSetSize(ULONG* size) noexcept override { return GetCounter(&ProcessMemory::workingSet, size); }
    HRESULT get_QuotaPeakPagedPoolUsage(ULONG* size) noexcept override { return GetCounter(nullptr, size); }
    HRESULT get_QuotaPagedPoolUsage(ULONG* size) noexcept override { return GetCounter(nullptr, size); }
    HRESULT get_QuotaPeakNonPagedPoolUsage(ULONG* size) noexcept override { return GetCounter(nullptr, size); }
    HRESULT get_QuotaNonPagedPoolUsage(ULONG* size) noexcept override { return GetCounter(nullptr, size); }
    HRESULT get_PagefileUsage(ULONG* size) noexcept override { return GetCounter(&ProcessMemory::pagefile, size); }
    HRESULT get_PeakPagefileUsage(ULONG* size) noexcept override {
        return GetCounter(&ProcessMemory::peakPagefile, size);
    }
    HRESULT EmptyWorkingSet() noexcept override;

    HRESULT get_ModuleReport(BSTR* report) noexcept override;
    HRESULT get_ModuleCount(LONG* count) noexcept override;
    HRESULT get_TotalImageSize(LONG* size) noexcept override;

private:
    using Then = TimerTable::Then;

    /// A null `counter` is one that Linux does not have: 0 for any process that exists.
    HRESULT GetCounter(ULONGLONG ProcessMemory::*counter, ULONG* out) const noexcept;

    std::optional<TimerTable::Clock::time_point> m_stopwatch;
    TimerTable m_timers;
    LONG m_process = 0;
};

}  // namespace vemo
