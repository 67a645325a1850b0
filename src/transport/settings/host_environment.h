// What the process around the library has said about itself.
#pragma once

#include <optional>

#include "platform/text/text.h"

namespace vemo {

/// Whether a hosting server has registered its environment on this thread.
bool IsRunningInServer() noexcept;

enum class HostLogCode : LONG { CertificateFailure = 100102, TokenRenewalFailure = 100104 };

/// Does nothing without a hosting server.
void WriteHostingServerLog(HostLogCode code, StringView text);

/// The switch of the thread's `MessageLogger`; nothing when that cannot be asked.
std::optional<bool> HostShowsDialogs() noexcept;

}  // namespace vemo
