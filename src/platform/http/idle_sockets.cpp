#include "platform/http/idle_sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace vemo::http {
namespace {

/// More than the sockets that an engine keeps open: the rest were closed by libcurl while idle.
constexpr std::size_t kMostIdle = 256;

/// IPv4 addresses go to the space that IPv6 keeps for them, where a socket of IPv6 also shows them.
void MapIpv4(IdleSockets::End& end, const void* ipv4) noexcept {
    end.address[10] = end.address[11] = 0xff;
    std::memcpy(end.address.data() + 12, ipv4, 4);
}

std::optional<IdleSockets::End> EndOf(const char* ip, long port) noexcept {
    IdleSockets::End end{{}, port};
    in_addr ipv4{};
    if (inet_pton(AF_INET, ip, &ipv4) == 1) {
        MapIpv4(end, &ipv4);
    } else if (inet_pton(AF_INET6, ip, end.address.data()) != 1) {
        return std::nullopt;
    }
    return end;
}

std::optional<IdleSockets::End> EndOf(const sockaddr_storage& address) noexcept {
    IdleSockets::End end;
    if (address.ss_family == AF_INET) {
        const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
        MapIpv4(end, &ipv4.sin_addr);
        end.port = ntohs(ipv4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
        std::memcpy(end.address.data(), &ipv6.sin6_addr, end.address.size());
        end.port = ntohs(ipv6.sin6_port);
    } else {
        return std::nullopt;
    }
    return end;
}

template <auto name>
std::optional<IdleSockets::End> EndOf(curl_socket_t socket) noexcept {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    return name(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0 ? EndOf(address) : std::nullopt;
}

bool HoldsBytes(curl_socket_t socket) noexcept {
    char byte = 0;
    return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

}  // namespace

std::optional<IdleSockets::Ends> IdleSockets::EndsOf(Open& open) noexcept {
    // They never change once the socket is connected.
    if (!open.ends) {
        const auto remote = EndOf<getpeername>(open.socket.descriptor);
        const auto local = remote ? EndOf<getsockname>(open.socket.descriptor) : std::nullopt;
        if (local) open.ends.emplace(Ends{*local, *remote});
    }
    return open.ends;
}

bool IdleSockets::Take(const Sending& sending, bool isNew) noexcept {
    const Socket& socket = sending.socket;
    bool leftOpen = false;
    bool isSpoilt = false;
    if (const auto found = std::ranges::find(m_idle, socket, &Entry::socket); found != m_idle.end()) {
        leftOpen = true;
        isSpoilt = found->isSpoilt;
        m_idle.erase(found);
    } else {
        // The request that left it has not given it back yet: libcurl hands a socket on as soon as an answer ends.
        leftOpen = std::ranges::count(m_busy, socket) != 0;
    }
    if (leftOpen && !isNew && !sending.isMultiplexed &&
        (isSpoilt || sending.tlsHoldsBytes || HoldsBytes(socket.descriptor)))
        return false;
    try {
        m_busy.push_back(socket);
    } catch (...) {  // NOLINT(bugprone-empty-catch): a socket not marked busy is only looked at once more
    }
    return true;
}

void IdleSockets::Opened(curl_socket_t descriptor) {
    Closed(descriptor);  // In case its number was another's that closed unseen.
    m_open.push_back({{descriptor, ++m_openings}, std::nullopt});
}

void IdleSockets::Closed(curl_socket_t descriptor) noexcept {
    const auto found = std::ranges::find(m_open, descriptor, [](const Open& open) { return open.socket.descriptor; });
    if (found != m_open.end()) {
        *found = m_open.back();
        m_open.pop_back();
    }
    // Its number may be another socket's next.
    std::erase_if(m_idle, [&](const Entry& entry) { return entry.socket.descriptor == descriptor; });
}

std::optional<IdleSockets::Socket> IdleSockets::SocketBetween(const char* localIp, long localPort, const char* remoteIp,
                                                              long remotePort) noexcept {
    const auto local = EndOf(localIp, localPort);
    const auto remote = EndOf(remoteIp, remotePort);
    if (!local || !remote) return std::nullopt;
    const Ends ends{*local, *remote};
    const auto found = std::ranges::find_if(m_open, [&](Open& open) { return EndsOf(open) == ends; });
    return found != m_open.end() ? std::optional(found->socket) : std::nullopt;
}

bool IdleSockets::IsOpen(const Socket& socket) const noexcept {
    return std::ranges::find(m_open, socket, &Open::socket) != m_open.end();
}

void IdleSockets::Give(const Socket& socket, bool isReusable, bool holdsBytes) {
    if (const auto busy = std::ranges::find(m_busy, socket); busy != m_busy.end()) m_busy.erase(busy);
    if (!isReusable || !IsOpen(socket) || std::ranges::count(m_busy, socket) != 0) return;
    std::erase_if(m_idle, [&](const Entry& entry) { return entry.socket == socket; });
    if (m_idle.size() >= kMostIdle) m_idle.erase(m_idle.begin());
    const Entry& entry = m_idle.emplace_back(Entry{socket, holdsBytes || HoldsBytes(socket.descriptor)});
    // The server hears at once that its extra answer went nowhere; libcurl closes the socket when it next looks at it.
    if (entry.isSpoilt) shutdown(socket.descriptor, SHUT_RDWR);
}

}  // namespace vemo::http
