// The tokens that the host's credential store holds for a connection. Without a store there are none.
#pragma once

#include "transport/connection/connection_state.h"

namespace vemo {

struct Token {
    String value;
    String referer;
};

/// The portal's token.
Token LookupStoredToken(const ConnectionState& state);

/// The same, for which the store may ask the user. E_NO_STORED_TOKEN unless it gives both token and referer.
HRESULT RenewStoredToken(const ConnectionState& state, Token& token);

/// The token of the federated server. S_FALSE without a portal token.
HRESULT LookupServerToken(const ConnectionState& state, StringView portalToken, Token& token);

String LookupOAuthToken(const ConnectionState& state);

}  // namespace vemo
