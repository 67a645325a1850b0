#pragma once

#include "platform/crypto/crypto.h"
#include "platform/text/text.h"

namespace vemo {

/// A token service's public key, for the values of one sign-in form.
class RsaPublicKeyContext {
public:
    /// Both numbers are hexadecimal.
    RsaPublicKeyContext(StringView modulus, StringView exponent);

    /// The UTF-8 bytes, cut into as many blocks as they need, each in upper-case hexadecimal and with a space between
    /// them. E_INVALIDARG for an empty text, and E_FAIL when the numbers are no key.
    HRESULT EncryptWithRsaPublicKey(StringView text, String& cipher) const;

private:
    std::optional<crypto::RsaPublicKey> m_key;
};

}  // namespace vemo
