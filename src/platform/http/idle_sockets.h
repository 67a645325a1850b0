// The sockets that answers over HTTP/1.x leave open for the next request.
#pragma once

#include <curl/curl.h>

#include <optional>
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

    /// The socket on which libcurl is about to send a request.
    struct Sending {
        Ports ports;
        bool isMultiplexed = false;  ///< HTTP/2, which is not watched.
        bool tlsHoldsBytes = false;  ///< Its TLS layer holds bytes that it has read.
    };

    /// Before libcurl sends a request: false when the socket was left open and holds bytes, which libcurl must then
    /// close. Otherwise the socket is busy until `Give`. A new socket is not looked at. One that another request has
    /// just left, before that request gives it back, is looked at here.
    bool Take(const Sending& sending, bool isNew) noexcept;
    /// When the request that took the socket has ended. `socket` is that socket when the answer came in full over
    /// HTTP/1.x and libcurl keeps it open, else CURL_SOCKET_BAD. A socket that already holds more, or whose TLS layer
    /// `holdsBytes` that it has read, is shut at once.
    void Give(Ports ports, curl_socket_t socket, bool holdsBytes = false);

    /// Of each socket that libcurl opens for the engine, and closes. A socket that is closed is no longer idle.
    void Opened(curl_socket_t socket);
    void Closed(curl_socket_t socket) noexcept;
    std::size_t OpenCount() const noexcept { return m_open.size(); }
    /// The open socket between `ports`, or CURL_SOCKET_BAD.
    curl_socket_t SocketBetween(Ports ports) noexcept;

private:
    struct Entry {
        curl_socket_t socket;
        Ports ports;
        bool isSpoilt;
    };

    struct Open {
        curl_socket_t socket;
        std::optional<Ports> ports;  ///< Once it is connected.
    };

    static std::optional<Ports> PortsOf(Open& open) noexcept;
    bool IsBetween(curl_socket_t socket, Ports ports) noexcept;

    std::vector<Entry> m_idle;
    std::vector<Open> m_open;
    /// A socket may be taken by the next request before its last request has been given it back.
    std::vector<Ports> m_busy;
};

}  // namespace vemo::http
