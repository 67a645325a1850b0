// The diagnostic log that the components of the family share. Whether there is one is decided once in a process.
#pragma once

#include <string_view>

namespace vemo::ComponentLogger {

bool IsEnabled();

/// Appends one time-stamped line as `MessageConnection`. A line that cannot be written is lost.
void Write(std::string_view text);

}  // namespace vemo::ComponentLogger
