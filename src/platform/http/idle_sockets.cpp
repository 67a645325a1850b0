#include "platform/http/idle_sockets.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <optional>

namespace vemo::http {
namespace {

/// More than the sockets that an engine keeps open: the rest were closed by libcurl while idle.
constexpr std::size_t kMostIdle = 256;

long PortOf(const sockaddr_storage& address) noexcept {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

/// 0 for a socket that is not one of IPv4 or IPv6.
long LocalPortOf(curl_socket_t socket) noexcept {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    return getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0 ? PortOf(address) : 0;
}

long RemotePortOf(curl_socket_t socket) noexcept {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    return getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0 ? PortOf(address) : 0;
}

bool HoldsBytes(curl_socket_t socket) noexcept {
    char byte = 0;
    return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

}  // namespace

bool IdleSockets::Take(const Sending& sending, bool isNew) noexcept {
    const Ports& ports = sending.ports;
    std::optional<curl_socket_t> leftOpen;
    bool isSpoilt = false;
    if (const auto found = std::ranges::find(m_idle, ports, &Entry::ports); found != m_idle.end()) {
        leftOpen = found->socket;  // Still open: a socket that libcurl closes leaves the list at once.
        isSpoilt = found->isSpoilt;
        m_idle.erase(found);
    } else if (std::ranges::count(m_busy, ports) != 0) {
        // The request that left it has not given it back yet: libcurl hands a socket on as soon as an answer ends.
        leftOpen = SocketBetween(ports);
        isSpoilt = *leftOpen == CURL_SOCKET_BAD;
    }
    if (leftOpen && !isNew && !sending.isMultiplexed &&
        (isSpoilt || sending.tlsHoldsBytes || (*leftOpen != CURL_SOCKET_BAD && HoldsBytes(*leftOpen))))
        return false;
    try {
        m_busy.push_back(ports);
    } catch (...) {  // NOLINT(bugprone-empty-catch): a socket not marked busy is only looked at once more
    }
    return true;
}

void IdleSockets::Opened(curl_socket_t socket) {
    Closed(socket);  // In case its number was another's that closed unseen.
    m_open.push_back({socket, std::nullopt});
}

void IdleSockets::Closed(curl_socket_t socket) noexcept {
    if (const auto found = std::ranges::find(m_open, socket, &Open::socket); found != m_open.end()) {
        *found = m_open.back();
        m_open.pop_back();
    }
    // Its number may be another socket's next.
    std::erase_if(m_idle, [&](const Entry& entry) { return entry.socket == socket; });
}

std::optional<IdleSockets::Ports> IdleSockets::PortsOf(Open& open) noexcept {
    // They never change once the socket is connected.
    if (!open.ports) {
        const long remote = RemotePortOf(open.socket);
        if (remote != 0) open.ports.emplace(LocalPortOf(open.socket), remote);
    }
    return open.ports;
}

curl_socket_t IdleSockets::SocketBetween(Ports ports) noexcept {
    const auto found = std::ranges::find_if(m_open, [&](Open& open) { return PortsOf(open) == ports; });
    return found != m_open.end() ? found->socket : CURL_SOCKET_BAD;
}

bool IdleSockets::IsBetween(curl_socket_t socket, Ports ports) noexcept {
    const auto found = std::ranges::find(m_open, socket, &Open::socket);
    return found != m_open.end() ? PortsOf(*found) == ports : LocalPortOf(socket) == ports.first;
}

void IdleSockets::Give(Ports ports, curl_socket_t socket, bool holdsBytes) {
    if (const auto busy = std::ranges::find(m_busy, ports); busy != m_busy.end()) m_busy.erase(busy);
    if (socket == CURL_SOCKET_BAD || !IsBetween(socket, ports) || std::ranges::count(m_busy, ports) != 0) return;
    std::erase_if(m_idle, [&](const Entry& entry) { return entry.socket == socket || entry.ports == ports; });
    if (m_idle.size() >= kMostIdle) m_idle.erase(m_idle.begin());
    const Entry& entry = m_idle.emplace_back(Entry{socket, ports, holdsBytes || HoldsBytes(socket)});
    // The server hears at once that its extra answer went nowhere; libcurl closes the socket when it next looks at it.
    if (entry.isSpoilt) shutdown(socket, SHUT_RDWR);
}

}  // namespace vemo::http
