#pragma once

#include <unistd.h>

#include <list>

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
class Engine {
public:
    /// An idle engine of the process, or a new one. It is idle again when its last holder lets go.
    static std::shared_ptr<Engine> Borrow(const Request& request);

    explicit Engine(const Request& request);

    bool Serves(const Request& request) const noexcept {
        return m_route == request.route && m_credentials == request.credentials;
    }
    const Route& GetRoute() const noexcept { return m_route; }
    CURLM* Multi() const noexcept { return m_multi.get(); }
    IdleSockets& Idle() noexcept { return m_idle; }

    /// The slot is free again when its `user` is null.
    Slot& Occupy(Exchange& user);

    void Advance();

    /// Before the engine goes back to the pool: no handle keeps its holder's cookie jar.
    void Release() noexcept;

private:
    bool FinishCompleted();
    void FinishOverdue(std::chrono::steady_clock::time_point servedSince);

    const Route m_route;
    const Credentials m_credentials;
    const pid_t m_process = getpid();
    std::list<Slot> m_slots;
    IdleSockets m_idle;
    COwner<CURLM, curl_multi_cleanup> m_multi;
};

}  // namespace vemo::http
