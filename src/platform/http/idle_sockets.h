// The sockets that answers over HTTP/1.x leave open for the next request.
#pragma once

#include <curl/curl.h>

#include <utility>
#include <vector>

namespace vemo::http {

/// Bytes that come on an idle HTTP/1.x socket answer no request (RFC 9112, 6.3): were it reused, they would be taken
/// for the answer to the next. libcurl reuses such a socket, so a socket that holds any is closed instead. HTTP/2 is
/// not watched: a multiplexed connection has frames of its own between answers.
class IdleSockets {
public:
    /// The local and the remote port, as libcurl tells them before it sends a request. They tell the engine's sockets
    /// apart.
    using Ports = std::pair<long, long>;

    /// Before libcurl sends a request on the socket between `ports`: false when it is one that was left open and holds
    /// bytes, which libcurl must then close. Otherwise the socket is busy until `Give`. A new socket is not looked at.
    bool Take(Ports ports, bool isNew) noexcept;
    /// When the request that took the socket has ended. `socket` is that socket when the answer came in full over
    /// HTTP/1.x and libcurl keeps it open, else CURL_SOCKET_BAD. A socket that already holds more, or whose TLS layer
    /// `holdsBytes` that it has read, is shut at once.
    void Give(Ports ports, curl_socket_t socket, bool holdsBytes = false);

private:
    struct Entry {
        curl_socket_t socket;
        Ports ports;
        bool isSpoilt;
    };

    std::vector<Entry> m_idle;
    /// A socket may be taken by the next request before its last request has been given it back.
    std::vector<Ports> m_busy;
};

}  // namespace vemo::http
