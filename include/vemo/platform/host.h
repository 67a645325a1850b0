// What a host may lend the library: an event log, a message box, and a way to cancel long operations.
#pragma once

#include "vemo/platform/types.h"

namespace vemo {

/// Each function may be null and may be called on any thread.
struct HostServices {
    /// Receives an event: `type` is 0 for a failed request, 2 for a warning and 3 for an error.
    void (*writeEvent)(LONG type, const char16_t* text) noexcept = nullptr;
    /// Shows an error to the user. Without it the text goes to standard error.
    void (*showMessage)(const char16_t* caption, const char16_t* text) noexcept = nullptr;
    /// Whether the calling thread's operation should stop with E_ABORT.
    bool (*isCanceled)() noexcept = nullptr;
};

/// Installs the services, which must outlive their use; null removes them.
void SetHostServices(const HostServices* services) noexcept VEMO_PLATFORM_FUNCTION(SetHostServices);

/// Never null.
const HostServices* GetHostServices() noexcept VEMO_PLATFORM_FUNCTION(GetHostServices);

}  // namespace vemo
