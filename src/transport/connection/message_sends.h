// The operations of `IMessageConnection` that send something. vemo/transport.h states their contracts.
#pragma once

#include "transport/connection/connection_state.h"

namespace vemo::sends {

HRESULT Send(ConnectionState& state, BSTR url, ISystemMessage* request, ISystemMessage** response);
HRESULT SendRaw(ConnectionState& state, BSTR url, IStream* request, IStream** response);
HRESULT MultipartPost(ConnectionState& state, BSTR url, IPropertySetArray* parts, IStream** response);
HRESULT Delete(ConnectionState& state, BSTR url, IStream** response);
HRESULT CheckUrl(ConnectionState& state, BSTR url, VARIANT_BOOL* ok);
HRESULT CreateMessage(ConnectionState& state, ISystemMessage** message);
HRESULT GetHttpResponseHeaders(ConnectionState& state, BSTR* block);

}  // namespace vemo::sends
