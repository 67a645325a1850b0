// The operations of `IMessageConnection` that fetch one resource. vemo/transport.h states their contracts.
#pragma once

#include "transport/connection/connection_state.h"

namespace vemo::downloads {

/// `operation` is the name in the trace.
HRESULT DownloadRangeToStream(ConnectionState& state, std::string_view operation, BSTR url, ByteRange range,
                              IStream** body);
HRESULT DownloadRangeToFile(ConnectionState& state, std::string_view operation, BSTR url, ByteRange range, BSTR file);

HRESULT ConditionalGet(ConnectionState& state, BSTR url, BSTR tag1, BSTR tag2, IStream** body, DATE* expiry,
                       LONG* maxAge, BSTR* newTag);

HRESULT GetFileWithPrompt(ConnectionState& state, BSTR url, BSTR file);

}  // namespace vemo::downloads
