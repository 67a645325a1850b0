/*
 * Verifies servers with OpenSSL inside libcurl's handshakes. Install registers Prepare, which
 * gives the TLS context a store of authorities shared by the whole process and sets Verify as its
 * check. Verify notes key pin, fingerprint and chain error in the CertificateCheck, from which
 * Problem later names the failure. AcceptedKeys is a separate, bounded list of pins by origin.
 */
#include "platform/http/trust.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/crypto/c_owner.h"
#include "platform/crypto/crypto.h"

namespace vemo::http {
namespace {

using Store = COwner<X509_STORE, X509_STORE_free>;

/// Reading a bundle takes far longer than a handshake. Null when the file holds no certificate.
X509_STORE* AuthoritiesAt(const std::string& path) {
    static std::mutex mutex;
    static auto& stores = *new std::map<std::string, Store>;  // Never destroyed: OpenSSL may end first.
    const std::scoped_lock lock(mutex);
    // A failed load leaves a null entry, so the next call tries again. A loaded store stays for
    // good, and later changes to the file go unseen.
    Store& store = stores[path];
    if (store) return store.get();

    Store loaded(X509_STORE_new());
    if (!loaded) throw std::bad_alloc();
    if (path.empty() ? X509_STORE_set_default_paths(loaded.get()) : X509_STORE_load_file(loaded.get(), path.c_str())) {
        // An intermediate authority in the file is trusted without its root.
        X509_STORE_set_flags(loaded.get(), X509_V_FLAG_PARTIAL_CHAIN);
        store = std::move(loaded);
    }
    // Errors left in the thread's OpenSSL queue could be taken for those of a later TLS call.
    ERR_clear_error();
    return store.get();
}

template <class T>
std::string DigestOf(const T* object, int (*encode)(const T*, BYTE**)) {
    // The first call only measures. The second writes and moves its pointer past the end, so it
    // gets a copy of it.
    std::string encoded(std::max(encode(object, nullptr), 0), '\0');
    auto* end = reinterpret_cast<BYTE*>(encoded.data());
    if (encoded.empty() || encode(object, &end) <= 0) throw std::bad_alloc();
    return crypto::Sha256(encoded);
}

std::string KeyPinOf(const X509* certificate) {
    const std::string digest = DigestOf(X509_get_X509_PUBKEY(certificate), i2d_X509_PUBKEY);
    // The 32 bytes of a SHA-256 digest become 44 characters and a final NUL, which EVP_EncodeBlock
    // writes itself.
    char base64[64];
    EVP_EncodeBlock(reinterpret_cast<BYTE*>(base64), reinterpret_cast<const BYTE*>(digest.data()),
                    static_cast<int>(digest.size()));
    return std::string("sha256//") + base64;
}

/// Lists are not fetched, so insisting on one for each authority would shut out nearly every server.
int ExcuseMissingList(int passed, X509_STORE_CTX* chain) noexcept {
    if (X509_STORE_CTX_get_error(chain) != X509_V_ERR_UNABLE_TO_GET_CRL) return passed;
    // Otherwise the error would outlast a chain that passes, and Problem would blame the
    // authority. A certificate that a present list revokes still fails, as that is another error.
    X509_STORE_CTX_set_error(chain, X509_V_OK);
    return 1;
}

}  // namespace

struct HandshakeCallbacks {
    static int Verify(X509_STORE_CTX* chain, void* data) noexcept try {
        auto& check = *static_cast<CertificateCheck*>(data);
        const X509* certificate = X509_STORE_CTX_get0_cert(chain);
        // Noted before the chain is checked, so that a certificate that fails can still be shown
        // to the caller and pinned.
        check.m_keyPin = KeyPinOf(certificate);
        check.m_fingerprint = crypto::ToHex(DigestOf(certificate, i2d_X509));
        if (check.m_route->checksRevocation) {
            // Set on this one verification, as the store is shared with routes that check no
            // revocation. CRL_CHECK alone covers only the server's certificate; CRL_CHECK_ALL adds
            // the rest of the chain.
            X509_STORE_CTX_set_flags(chain, X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
            X509_STORE_CTX_set_verify_cb(chain, ExcuseMissingList);
        }
        const int result = X509_verify_cert(chain);
        check.m_chainError = X509_STORE_CTX_get_error(chain);
        return result > 0;
    } catch (...) {
        X509_STORE_CTX_set_error(chain, X509_V_ERR_OUT_OF_MEM);
        return 0;
    }

    static CURLcode Prepare(CURL*, void* sslContext, void* data) noexcept try {
        auto* const context = static_cast<SSL_CTX*>(sslContext);
        X509_STORE* const authorities = AuthoritiesAt(static_cast<CertificateCheck*>(data)->m_route->caPath);
        // The context takes a reference of its own, so freeing it leaves the cached store alive.
        if (!authorities || !SSL_CTX_set1_verify_cert_store(context, authorities)) return CURLE_SSL_CACERT_BADFILE;
        SSL_CTX_set_cert_verify_callback(context, Verify, data);
        return CURLE_OK;
    } catch (...) {
        return CURLE_OUT_OF_MEMORY;
    }
};

void CertificateCheck::Install(CURL* curl, const Route& route) noexcept {
    m_route = &route;
    Restart();
    // Keeps libcurl from loading authorities of its own, which Prepare would replace anyway.
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, HandshakeCallbacks::Prepare);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, this);
}

// Until Verify runs again, Problem answers CertificateName, so its answer counts only after a
// failed handshake.
void CertificateCheck::Restart() noexcept {
    m_chainError = X509_V_OK;
    m_fingerprint.clear();
}

Failure CertificateCheck::Problem() const noexcept {
    switch (m_chainError) {
        case X509_V_OK: return Failure::CertificateName;  // libcurl checks the name once the chain has passed.
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID: return Failure::CertificateDate;
        case X509_V_ERR_OUT_OF_MEM: return Failure::Memory;
        default: return Failure::CertificateAuthority;
    }
}

// The pointer leads into the vector: the next Keep or Forget may invalidate it.
const AcceptedKeys::Key* AcceptedKeys::Find(const Origin& origin) const noexcept {
    const auto found = std::ranges::find(m_keys, origin, &std::pair<Origin, Key>::first);
    return found != m_keys.end() ? &found->second : nullptr;
}

void AcceptedKeys::Keep(const Origin& origin, Key key) {
    // Forgetting first moves a renewed origin to the end and frees its place: with 32 kept,
    // renewing one drops no other, while a 33rd origin drops the first.
    Forget(origin);
    if (m_keys.size() >= kMostOrigins) m_keys.erase(m_keys.begin());
    m_keys.emplace_back(origin, std::move(key));
}

void AcceptedKeys::Forget(const Origin& origin) noexcept {
    std::erase_if(m_keys, [&](const auto& kept) { return kept.first == origin; });
}

bool ShowsCertificate(const void* tlsSession, const std::string& fingerprint) noexcept try {
    // Borrowed from the session, so it is not freed here.
    const X509* const certificate = SSL_get0_peer_certificate(static_cast<const SSL*>(tlsSession));
    return certificate && crypto::ToHex(DigestOf(certificate, i2d_X509)) == fingerprint;
} catch (...) {
    return false;
}

}  // namespace vemo::http
