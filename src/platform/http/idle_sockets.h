// The sockets that answers over HTTP/1.x leave open for the next request.
#pragma once

#include <curl/curl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vemo::http {

/// Bytes that come on an idle HTTP/1.x socket answer no request (RFC 9112, 6.3): were it reused, they would be taken
/// for the answer to the next. libcurl reuses such a socket, so a socket that holds any is closed instead. HTTP/2 is
/// not watched: a multiplexed connection has frames of its own between answers.
class IdleSockets {
public:
    /// One socket that libcurl opened for the engine. Its descriptor names another socket once it is closed; the number
    /// of its opening does not. Ports do not tell sockets apart: Linux gives sockets to two hosts on one server port
    /// the same local port.
    struct Socket {
        curl_socket_t descriptor = CURL_SOCKET_BAD;
        std::uint64_t opening = 0;

        friend bool operator==(const Socket&, const Socket&) = default;
    };

    /// The socket on which libcurl is about to send a request.
    struct Sending {
        Socket socket;
        bool isMultiplexed = false;  ///< HTTP/2, which is not watched.
        bool tlsHoldsBytes = false;  ///< Its TLS layer holds bytes that it has read.
    };

    /// Before libcurl sends a request: false when the socket was left open and holds bytes, which libcurl must then
    /// close. Otherwise the socket is busy until `Give`. A new socket is not looked at. One that another request has
    /// just left, before that request gives it back, is looked at here.
    bool Take(const Sending& sending, bool isNew) noexcept;
    /// When the request that took `socket` has ended. `isReusable` when the answer came in full over HTTP/1.x and
    /// libcurl keeps the socket open. A socket that already holds more, or whose TLS layer `holdsBytes` that it has
    /// read, is shut at once.
    void Give(const Socket& socket, bool isReusable, bool holdsBytes = false);

    /// Of each socket that libcurl opens for the engine, and closes. A socket that is closed is no longer idle.
    void Opened(curl_socket_t descriptor);
    void Closed(curl_socket_t descriptor) noexcept;
    /// The open socket between these addresses and ports, if libcurl opened it for the engine: before it sends a
    /// request, libcurl tells them in text, and no descriptor.
    std::optional<Socket> SocketBetween(const char* localIp, long localPort, const char* remoteIp,
                                        long remotePort) noexcept;
    bool IsOpen(const Socket& socket) const noexcept;
    std::size_t OpenCount() const noexcept { return m_open.size(); }

    /// One end of a connection: an IPv6 address, or an IPv4 one mapped into that space, and a port.
    struct End {
        std::array<unsigned char, 16> address{};
        long port = 0;

        friend bool operator==(const End&, const End&) = default;
    };

private:
    /// Both ends of a connection, which no other connected socket has.
    struct Ends {
        End local;
        End remote;

        friend bool operator==(const Ends&, const Ends&) = default;
    };

    struct Entry {
        Socket socket;
        bool isSpoilt;
    };

    struct Open {
        Socket socket;
        std::optional<Ends> ends;  ///< Once it is connected.
    };

    static std::optional<Ends> EndsOf(Open& open) noexcept;

    std::vector<Entry> m_idle;
    std::vector<Open> m_open;
    /// A socket may be taken by the next request before its last request has given it back.
    std::vector<Socket> m_busy;
    std::uint64_t m_openings = 0;
};

}  // namespace vemo::http
