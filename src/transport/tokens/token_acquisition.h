#pragma once

#include "transport/connection/connection_state.h"
#include "transport/tokens/token_cache.h"

namespace vemo {

/// A token as its service hands it out.
struct IssuedToken {
    String value;  ///< Empty when none applies.
    /// The service's word; the latest time there is when it gives none, as the old services' plain answers do not.
    TokenClock::time_point expires = TokenClock::time_point::max();
};

/// Signs in at the token service that the connection's properties name. S_OK and an empty token when none applies.
/// `requestUrl` is the URL that was refused, or empty.
HRESULT AcquireToken(ConnectionState& state, StringView requestUrl, IssuedToken& token);

}  // namespace vemo
