#pragma once

#include <unistd.h>

#include <atomic>
#include <list>
#include <mutex>
#include <set>

#include "platform/crypto/c_owner.h"
#include "platform/http/idle_sockets.h"
#include "platform/http/trust.h"

namespace vemo::http {

/// All that a request sets on a handle but its URL. Credentials are not part of it: a request that offers any always
/// gets a handle that was reset, which also forgets the scheme of an earlier answer.
struct HandleSetup {
    CURLSH* cookies = nullptr;
    std::string method;
    std::optional<ULONGLONG> bodySize;
    std::vector<std::string> headers;  ///< As libcurl gets them.
    std::optional<std::string> userAgent;
    bool acceptCompression = false;
    std::optional<std::string> proxy;
    bool isExempt = false;  ///< From verifying the server.
    std::string keyPin;
    bool resumesTls = true;

    friend bool operator==(const HandleSetup&, const HandleSetup&) = default;
};

/// A libcurl handle, and the exchange that is using it. The handle's callbacks get the slot.
struct Slot {
    /// Takes every option back to libcurl's default, and the handle out of any cookie jar.
    void Reset() noexcept;

    COwner<CURL, curl_easy_cleanup> curl;
    CertificateCheck certificate;
    Exchange* user = nullptr;
    /// What the handle's options were set for. Empty after a reset, and while the options hold credentials.
    std::optional<HandleSetup> setup;
    COwner<curl_slist, curl_slist_free_all> headerList;
    bool connectsAfresh = false;
};

/// The open sockets, resolved names and TLS sessions of one route and identity, and the loop that serves them.
///
/// The idle sockets of all engines of the process, whether in the pool or held by a client between its requests, stay
/// within one budget, well under the descriptor limit; and no engine keeps a socket longer idle than libcurl would.
/// Both are seen to whenever an engine starts a request or goes back to the pool, since nobody drives an engine between
/// its requests; the library has no thread of its own for it, which would outlive an unload and a fork.
class Engine {
public:
    /// An idle engine of the process, or a new one. It is idle again when its last holder lets go.
    static std::shared_ptr<Engine> Borrow(const Request& request);

    explicit Engine(const Request& request);
    Engine(const Engine&) = delete;
    ~Engine();

    /// A forked child gets engines of its own: its parent's sockets would carry the requests of both.
    bool Serves(const Request& request) const noexcept {
        return m_route == request.route && m_credentials == request.credentials && m_process == getpid();
    }
    const Route& GetRoute() const noexcept { return m_route; }
    CURLM* Multi() const noexcept { return m_multi.get(); }
    IdleSockets& Idle() noexcept { return m_idle; }

    /// The slot is free again when the exchange calls `Vacate`.
    Slot& Occupy(Exchange& user);
    /// Once the exchange has left its handle and its socket.
    void Vacate(Slot& slot) noexcept;

    void Advance();

    /// Before the engine goes back to the pool: no handle keeps its holder's cookie jar.
    void Release() noexcept;

private:
    using Nanoseconds = std::int64_t;  ///< Of the time of day, since 1970.
    struct Pool;

    static Pool& ThePool();
    static COwner<CURLM, curl_multi_cleanup> NewMulti();
    static void GiveBack(Engine* engine) noexcept;
    /// Under the pool's lock: starts afresh the held engines that have been idle too long, or while the process is over
    /// its budget, the least recently used first, and answers such engines of the pool, which the caller closes after
    /// the lock. An engine that an exchange occupies is left alone.
    static std::vector<std::unique_ptr<Engine>> Sweep(Pool& pool, Nanoseconds now);
    /// Once a second, and whenever the process is over its budget.
    static void SweepIfDue() noexcept;

    bool FinishCompleted();
    void FinishOverdue(std::chrono::steady_clock::time_point servedSince);
    /// Tells the pool how many sockets are open.
    void Publish() noexcept;
    /// Notes the host of a hop that opened a socket.
    void MeetHost(CURL* curl) noexcept;
    /// A new multi handle, with none of the sockets, names and hosts of the old one. Only while nobody occupies it.
    void StartAfresh();
    /// Lets libcurl keep no more sockets than the engine's share of the budget.
    void TakeShare();

    const Route m_route;
    const Credentials m_credentials;
    const pid_t m_process = getpid();
    std::list<Slot> m_slots;
    IdleSockets m_idle;
    COwner<CURLM, curl_multi_cleanup> m_multi;
    long m_mostOpen = 0;  ///< Set on the multi handle.
    /// The origins of the sockets that the multi handle has opened. libcurl keeps a name and a bundle of each, which it
    /// walks on each request.
    std::set<std::string> m_hosts;

    /// A sweep may close the sockets of an engine that a client holds while it has no exchange; the lock keeps the
    /// client's next exchange waiting meanwhile.
    std::mutex m_use;
    std::size_t m_occupants = 0;          ///< Under `m_use`.
    std::atomic<Nanoseconds> m_lastUsed;  ///< When the last exchange began or ended.
    std::atomic<std::size_t> m_published{0};
    bool m_isPooled = false;  ///< Under the pool's lock.
};

}  // namespace vemo::http
