#pragma once

#include "transport/connection/connection_state.h"

namespace vemo {

/// The work of `IMessageConnectionHttp::SendHttpRequest`.
HRESULT SendGenericRequest(ConnectionState& state, IHttpRequest& request, IPropertySet* options,
                           ComPtr<IHttpResponse>& response);

}  // namespace vemo
