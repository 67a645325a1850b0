// Verifying servers against authorities that are loaded once for each path.
#pragma once

#include <curl/curl.h>

#include "platform/http/http.h"
#include "platform/http/url.h"

namespace vemo::http {

/// Takes part in the TLS handshakes of one libcurl handle, and notes the certificate that the server showed.
class CertificateCheck {
public:
    /// Makes the handle verify chain and name. This object and `route` must outlive the handle's sockets.
    void Install(CURL* curl, const Route& route) noexcept;
    /// Forgets the last handshake, for a handle that has it installed already.
    void Restart() noexcept;

    /// Why the handshake ended with CURLE_PEER_FAILED_VERIFICATION.
    Failure Problem() const noexcept;

    /// Empty when no certificate was seen.
    const std::string& Fingerprint() const noexcept { return m_fingerprint; }
    /// Its public key, in the form of CURLOPT_PINNEDPUBLICKEY.
    const std::string& KeyPin() const noexcept { return m_keyPin; }

private:
    friend struct HandshakeCallbacks;

    const Route* m_route = nullptr;
    int m_chainError = 0;
    std::string m_fingerprint;
    std::string m_keyPin;
};

/// The keys of the certificates that one client has accepted by their fingerprints, by origin. Its later requests pin
/// them from the start: a handshake that checked the chain first would fail, and the pinned one after it would take a
/// new socket each time.
class AcceptedKeys {
public:
    struct Key {
        std::string certificate;  ///< As `Request::isAcceptedCertificate` let it pass.
        std::string fingerprint;  ///< As `CertificateCheck::Fingerprint` gives it.
        std::string pin;          ///< As `CertificateCheck::KeyPin` gives it.
    };

    bool IsEmpty() const noexcept { return m_keys.empty(); }
    /// Null when none is kept for `origin`.
    const Key* Find(const Origin& origin) const noexcept;
    /// Replaces the one of `origin`. The oldest goes when more origins have one than a client is expected to meet.
    void Keep(const Origin& origin, Key key);
    void Forget(const Origin& origin) noexcept;

private:
    static constexpr std::size_t kMostOrigins = 32;

    std::vector<std::pair<Origin, Key>> m_keys;  ///< The last kept last.
};

/// Whether the server of an OpenSSL session showed the certificate of `fingerprint`, in the form of
/// `CertificateCheck::Fingerprint`. A pinned key lets any certificate over that key pass.
bool ShowsCertificate(const void* tlsSession, const std::string& fingerprint) noexcept;

}  // namespace vemo::http
