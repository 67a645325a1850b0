// The host's event log (see vemo/platform/host.h). It is off until the host lends one.
#pragma once

#include "platform/text/text.h"
#include "vemo/platform/host.h"

namespace vemo::EventLog {

enum class Type : LONG { FailedRequest = 0, Warning = 2, Error = 3 };

inline bool IsEnabled() noexcept { return GetHostServices()->writeEvent != nullptr; }

inline void Write(Type type, StringView text) {
    if (const auto write = GetHostServices()->writeEvent) write(static_cast<LONG>(type), String(text).c_str());
}

}  // namespace vemo::EventLog
