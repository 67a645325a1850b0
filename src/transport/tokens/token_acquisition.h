#pragma once

#include "transport/connection/connection_state.h"

namespace vemo {

/// Signs in at the token service that the connection's properties name. S_OK and an empty token when none applies.
/// `requestUrl` is the URL that was refused, or empty.
HRESULT AcquireToken(ConnectionState& state, StringView requestUrl, String& token);

}  // namespace vemo
