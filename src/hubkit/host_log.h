// The log of the server that hosts the library, if it has registered itself with the thread's `EnvironmentManager`.
#pragma once

#include "platform/text/text.h"

namespace vemo {

struct HostLogEvent {
    LONG level;
    LONG code;
};

bool IsRunningInServer() noexcept;

/// Does nothing without a hosting server.
void WriteHostingServerLog(HostLogEvent event, StringView text);

}  // namespace vemo
