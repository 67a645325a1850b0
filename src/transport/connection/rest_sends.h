// The REST operations of a connection. vemo/transport.h states their contracts.
#pragma once

#include "transport/connection/connection_state.h"

namespace vemo::rest {

/// `Out` is `IJSONObject`, `IJSONArray`, `IStream`, or `IUnknown` for either kind of JSON.
template <class Out>
HRESULT SendRESTRequest(ConnectionState& state, BSTR url, LONG method, IRESTParameters* parameters, Out** out);

/// For the first three of those.
template <class Out>
HRESULT GetOrPostRESTRequest(ConnectionState& state, BSTR url, IRESTParameters* parameters, Out** out);

HRESULT SendMultipartPostRequest(ConnectionState& state, BSTR url, IPropertySetArray* parts, IJSONObject** out);

bool CanSendAsGet(ConnectionState& state, BSTR url, IRESTParameters* parameters);

}  // namespace vemo::rest
