// The errors that REST servers send as JSON under the status 200.
#pragma once

#include "transport/connection/connection_state.h"
#include "vemo/json.h"

namespace vemo {

std::optional<String> TextMember(IJSONObject& object, BSTR name);

/// S_OK unless the body is an error object; then its code, with its text as error information. `body` may be null.
HRESULT ReportRESTError(IStream* body) noexcept;

/// The status of an answer, or 498 or 499 when its body says that the token is the problem.
LONG CheckResponseForError(const ConnectionState& state, const HttpAnswer& answer, IStream* body);

}  // namespace vemo
