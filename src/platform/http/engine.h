#pragma once

#include <unistd.h>

#include <list>

#include "platform/crypto/c_owner.h"
#include "platform/http/trust.h"

namespace vemo::http {

/// A libcurl handle, and the exchange that is using it.
struct Slot {
    COwner<CURL, curl_easy_cleanup> curl;
    CertificateCheck certificate;
    Exchange* user = nullptr;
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

    /// The slot is free again when its `user` is null.
    Slot& Occupy(Exchange& user);

    void Advance();

private:
    bool FinishCompleted();
    void FinishOverdue(std::chrono::steady_clock::time_point servedSince);

    const Route m_route;
    const Credentials m_credentials;
    const pid_t m_process = getpid();
    std::list<Slot> m_slots;
    COwner<CURLM, curl_multi_cleanup> m_multi;
};

}  // namespace vemo::http
