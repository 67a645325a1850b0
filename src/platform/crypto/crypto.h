// Digests and ciphers, on OpenSSL. Texts here are bytes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/service.h"

struct evp_pkey_st;

namespace vemo::crypto {

/// Both throw when OpenSSL fails.
VEMO_PLATFORM_SERVICE std::string Sha256(std::string_view bytes);
VEMO_PLATFORM_SERVICE std::string RandomBytes(std::size_t count);

/// Two upper-case digits for each byte.
VEMO_PLATFORM_SERVICE std::string ToHex(std::string_view bytes);

/// AES-256-GCM under the user's own key, which the first call makes in $VEMO_HOME. docs/formats.md has the layout.
VEMO_PLATFORM_SERVICE std::optional<std::string> ProtectForUser(std::string_view plain);
/// Nothing for bytes that were changed, or protected under another key.
VEMO_PLATFORM_SERVICE std::optional<std::string> UnprotectForUser(std::string_view cipher);

/// Encrypts with PKCS #1 v1.5 padding. Numbers have their most significant byte first.
class VEMO_PLATFORM_SERVICE RsaPublicKey {
public:
    /// Nothing for a modulus of fewer than 384 bits.
    static std::optional<RsaPublicKey> Import(std::string_view modulus, DWORD exponent);

    std::size_t LargestPlainBlock() const noexcept;
    std::optional<std::string> EncryptRsaBlock(std::string_view plain) const;

private:
    std::shared_ptr<evp_pkey_st> m_key;
};

}  // namespace vemo::crypto
