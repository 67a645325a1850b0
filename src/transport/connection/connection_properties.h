#pragma once

#include "transport/connection/connection_state.h"

namespace vemo {

/// Reads the held set, always in the same order. A failure leaves what came before it applied, and most values keep
/// what an earlier set gave them when this one does not name them.
HRESULT ApplyConnectionProperties(ConnectionState& state);

/// Lets any certificate pass for the URLs under `url`. Hosts accept the same URL before every request: one that covers
/// the same URLs as an earlier one changes nothing, so that the connection's route, and with it its open sockets,
/// stays.
void AcceptInvalidCertUrl(HttpSettings& settings, StringView url);

}  // namespace vemo
