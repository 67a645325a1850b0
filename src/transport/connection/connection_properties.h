#pragma once

#include "transport/connection/connection_state.h"

namespace vemo {

/// Reads the held set, always in the same order. A failure leaves what came before it applied, and most values keep
/// what an earlier set gave them when this one does not name them.
HRESULT ApplyConnectionProperties(ConnectionState& state);

}  // namespace vemo
