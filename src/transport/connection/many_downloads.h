// The many-URL operations of `ICPPMessageConnection`. vemo/transport.h states their contracts.
#pragma once

#include "transport/connection/connection_state.h"

namespace vemo::downloads {

struct BatchOptions {
    CancelTracker* tracker = nullptr;
    std::vector<ByteRange> ranges;
    LONG concurrency = 0;
};

/// Each answers whether it ran to the end.
bool DownloadManyStreams(ConnectionState& state, CDownloadManyCallback& callback, const std::vector<String>& urls,
                         const BatchOptions& options);
bool DownloadManyFiles(ConnectionState& state, CDownloadManyCallback& callback,
                       const std::vector<std::pair<String, String>>& urlsAndFiles, const BatchOptions& options);
bool DownloadManyStreamsSync(ConnectionState& state, const std::vector<String>& urls,
                             std::unordered_map<String, Response>& responses);

}  // namespace vemo::downloads
