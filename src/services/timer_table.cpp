#include "services/timer_table.h"

#include <utility>

namespace vemo {

LONG TimerTable::Create() {
    if (m_firstFree == kNone) {
        m_timers.emplace_back();
        m_firstFree = static_cast<LONG>(m_timers.size() - 1);
    }
    const LONG index = std::exchange(m_firstFree, m_timers[m_firstFree].nextFree);
    m_timers[index] = {Clock::now()};
    return index;
}

HRESULT TimerTable::Read(LONG index, double* seconds, Then then) noexcept {
    if (index < 0 || index >= std::ssize(m_timers)) return E_FAIL;
    Timer& timer = m_timers[index];
    const auto now = Clock::now();
    // A pause comes off only at the resume, so a reading during it counts the pause so far: hosts that show a timer
    // during a pause see it run on.
    if (seconds) *seconds = SecondsBetween(timer.start.value_or(now), now);
    if (!timer.start) return E_FAIL;
    if (then == Then::Restart) timer.start = now;
    if (then == Then::Release) timer = {std::nullopt, std::exchange(m_firstFree, index)};
    return S_OK;
}

bool TimerTable::Pause() noexcept {
    if (m_pausedAt) return false;
    m_pausedAt = Clock::now();
    return true;
}

bool TimerTable::Resume() noexcept {
    if (!m_pausedAt) return false;
    const auto now = Clock::now();
    for (Timer& timer : m_timers) {
        // A timer started during the pause loses only its own part of it.
        if (timer.start) *timer.start += now - std::max(*timer.start, *m_pausedAt);
    }
    m_pausedAt.reset();
    return true;
}

}  // namespace vemo
