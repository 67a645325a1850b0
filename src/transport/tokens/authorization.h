// Which token or site key a connection has, how it is renewed, and which URLs may see it.
#pragma once

#include "transport/tokens/credential_store.h"

namespace vemo {

/// Sends no request.
Token GetCurrentToken(ConnectionState& state);

/// `requestUrl` is the URL that was refused, or empty. S_OK does not say that there is a token now.
HRESULT RefreshAuthToken(ConnectionState& state, StringView requestUrl);

/// Gets a token ahead of the first request, unless there is one or no way to one.
HRESULT FetchFirstToken(ConnectionState& state);

/// Prepares the HTTP connection for one URL. E_INVALIDARG when a value would break its header line.
HRESULT SetTokenAndReferer(ConnectionState& state, StringView url);

}  // namespace vemo
