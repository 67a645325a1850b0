// Verifying servers against authorities that are loaded once for each path.
#pragma once

#include <curl/curl.h>

#include "platform/http/http.h"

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

}  // namespace vemo::http
