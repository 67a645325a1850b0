// What the transport tells, and asks, the process around the library.
#pragma once

#include <optional>

#include "hubkit/host_log.h"
#include "vemo/classes.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/services.h"

namespace vemo {

inline constexpr HostLogEvent kCertificateFailureEvent{1, 100102};
inline constexpr HostLogEvent kTokenRenewalFailureEvent{1, 100104};

/// The switch of the thread's `MessageLogger`; nothing when that cannot be asked.
inline std::optional<bool> HostShowsDialogs() noexcept {
    const auto logger = CreateInstanceAs<IMessageLogger>(CLSID_MessageLogger);
    VARIANT_BOOL show = VARIANT_FALSE;
    if (!logger || FAILED(logger->get_ShowDialogs(&show))) return std::nullopt;
    return show != VARIANT_FALSE;
}

}  // namespace vemo
