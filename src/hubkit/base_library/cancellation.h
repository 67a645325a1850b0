#pragma once

#include "vemo/platform/host.h"

namespace vemo::MIRTThreading {

/// Whether the host wants the calling thread's operation to stop.
inline bool IsCanceled() noexcept {
    const auto ask = GetHostServices()->isCanceled;
    return ask && ask();
}

}  // namespace vemo::MIRTThreading
