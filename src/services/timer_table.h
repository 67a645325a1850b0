#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "vemo/platform/result.h"

namespace vemo {

/// Numbered timers that can be paused together. The operations are those of `ITimerInfo2`.
class TimerTable {
public:
    using Clock = std::chrono::steady_clock;

    static double SecondsBetween(Clock::time_point from, Clock::time_point to) noexcept {
        return std::chrono::duration<double>(to - from).count();
    }

    LONG Create();

    enum class Then { GoOn, Restart, Release };
    /// E_FAIL for an index that is not in use. `seconds` is optional.
    HRESULT Read(LONG index, double* seconds, Then then) noexcept;

    bool Pause() noexcept;
    bool Resume() noexcept;

private:
    static constexpr LONG kNone = -1;

    struct Timer {
        std::optional<Clock::time_point> start;  ///< Nothing once released.
        LONG nextFree = kNone;
    };

    std::vector<Timer> m_timers;
    LONG m_firstFree = kNone;
    std::optional<Clock::time_point> m_pausedAt;
};

}  // namespace vemo
