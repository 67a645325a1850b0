#include "transport/settings/encrypt.h"

#include "hubkit/safe_array.h"
#include "platform/crypto/crypto.h"

namespace vemo::Encrypt {

HRESULT EncryptString(StringView text, VARIANT* cipher) {
    RETURN_IF_NULL(cipher);
    *cipher = VARIANT{};
    const auto bytes =
        crypto::ProtectForUser({reinterpret_cast<const char*>(text.data()), std::span(text).size_bytes()});
    return bytes ? SafeArray::ToVariant(VT_UI1, bytes->data(), bytes->size(), cipher) : E_FAIL;
}

HRESULT DecryptString(const VARIANT& cipher, String& text) {
    if (cipher.vt != (VT_ARRAY | VT_UI1)) return E_FAIL;
    return DecryptString(SafeArray(cipher).Elements<const BYTE>(), text);
}

HRESULT DecryptString(std::span<const BYTE> cipher, String& text) {
    const auto bytes = crypto::UnprotectForUser({reinterpret_cast<const char*>(cipher.data()), cipher.size()});
    if (!bytes) return E_FAIL;
    text.resize(bytes->size() / sizeof(char16_t));
    std::memcpy(text.data(), bytes->data(), std::span(text).size_bytes());
    return S_OK;
}

}  // namespace vemo::Encrypt
