#pragma once

#include <functional>
#include <list>

#include "transport/connection/connection_state.h"
#include "transport/http/http_connection_win_inet_ex.h"

namespace vemo {

struct DownloadItem {
    String url;
    String file;  ///< Empty when the body goes to memory.
    ByteRange range;
};

/// Runs many GETs side by side on the calling thread. Each has the token or site key that its own URL may see.
class DownloadBatch {
public:
    using OnStarted = std::function<void(const DownloadItem&)>;
    using OnFinished = std::function<void(const DownloadItem&, Response&)>;

    DownloadBatch(ConnectionState& state, HttpConnectionWinInetEx& connection, OnStarted onStarted,
                  OnFinished onFinished)
        : m_state(state),
          m_connection(connection),
          m_onStarted(std::move(onStarted)),
          m_onFinished(std::move(onFinished)) {}

    /// False when the tracker, which is optional, stopped it. Downloads still running end with the batch.
    bool Run(const std::vector<DownloadItem>& items, std::size_t concurrency, CancelTracker* tracker);

private:
    struct Job {
        const DownloadItem& item;
        int refreshes = 0;
        int tokenGeneration = 0;  ///< How many refreshes the batch had made when this was sent.
        std::optional<HttpConnectionWinInetEx::Download> download{};  ///< Nothing when it could not be sent.
    };

    void Send(Job& job);
    /// True when the job is over; false while it runs, or runs again.
    bool Settle(Job& job);
    bool RefreshToken(const Job& job);

    ConnectionState& m_state;
    HttpConnectionWinInetEx& m_connection;
    const OnStarted m_onStarted;
    const OnFinished m_onFinished;
    std::list<Job> m_running;
    int m_tokenGeneration = 0;
    bool m_refreshFailed = false;
};

}  // namespace vemo
