// The road of every request: the token, the custom parameters, a new token after a refusal, and the result code.
#pragma once

#include "transport/connection/connection_state.h"

namespace vemo {

struct SendResult {
    HRESULT result = S_OK;
    ComPtr<IStream> body;
    bool tokenRefused = false;  ///< Also when the refusal came inside a 200.
};

/// Sends with the headers that are on the HTTP connection. With a `file` the answer's body goes there.
SendResult SendBasic(ConnectionState& state, StringView url, LONG method, IStream* body = nullptr,
                     StringView file = {});

/// Renews the token even when that is disabled, and has no body after a failure. E_POINTER unless the caller has a
/// place for the body (`hasOut`).
SendResult MultipartPostBasic(ConnectionState& state, BSTR url, IPropertySetArray* parts, bool hasOut = true);

}  // namespace vemo
