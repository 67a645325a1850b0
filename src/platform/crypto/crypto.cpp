/*
 * Wraps OpenSSL for SHA-256, random bytes, hex text and RSA encryption with a public key. Binary
 * results are strings sized beforehand, which OpenSSL then fills in place. Sha256 and RandomBytes
 * throw on failure, while the RSA functions return nothing. An RSA key is built once by Import,
 * and each encryption then makes its own context around it.
 */
#include "platform/crypto/crypto.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>

#include <stdexcept>

#include "platform/crypto/c_owner.h"

namespace vemo::crypto {
namespace {

constexpr int kSmallestModulusBits = 384;

using KeyContext = COwner<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;

const BYTE* Bytes(std::string_view text) noexcept { return reinterpret_cast<const BYTE*>(text.data()); }
// OpenSSL writes here without knowing the string's length, so the caller must have sized it first.
BYTE* Room(std::string& text) noexcept { return reinterpret_cast<BYTE*>(text.data()); }

}  // namespace

std::string Sha256(std::string_view bytes) {
    // Looking the algorithm up takes a lock and costs more than a short digest.
    static const EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    std::string digest(SHA256_DIGEST_LENGTH, '\0');
    if (!algorithm || !EVP_Digest(bytes.data(), bytes.size(), Room(digest), nullptr, algorithm, nullptr))
        throw std::runtime_error("no digest");
    return digest;
}

std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // RAND_bytes reports failure as 0 or -1, so only 1 counts as success.
    if (RAND_bytes(Room(bytes), static_cast<int>(count)) != 1) throw std::runtime_error("no random bytes");
    return bytes;
}

std::string ToHex(std::string_view bytes) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text;
    // BYTE is unsigned, which keeps the shift within the table: 0xAF gives index 10, then 15,
    // hence "AF".
    for (const BYTE byte : bytes) text += {kDigits[byte >> 4], kDigits[byte & 0xF]};
    return text;
}

std::optional<RsaPublicKey> RsaPublicKey::Import(std::string_view modulus, DWORD exponent) {
    if (modulus.size() > OPENSSL_RSA_MAX_MODULUS_BITS / 8) return std::nullopt;
    const COwner<BIGNUM, BN_free> number(BN_bin2bn(Bytes(modulus), static_cast<int>(modulus.size()), nullptr));
    const COwner<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free> builder(OSSL_PARAM_BLD_new());
    // Counts significant bits, so leading zero bytes do not help: 48 bytes of which the first is
    // zero have at most 376 bits and are refused.
    if (!number || !builder || BN_num_bits(number.get()) < kSmallestModulusBits ||
        !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, number.get()) ||
        !OSSL_PARAM_BLD_push_uint32(builder.get(), OSSL_PKEY_PARAM_RSA_E, exponent))
        return std::nullopt;

    // The builder refers to `number` until this call, so `number` must live at least that long.
    const COwner<OSSL_PARAM, OSSL_PARAM_free> parameters(OSSL_PARAM_BLD_to_param(builder.get()));
    const KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* made = nullptr;
    if (!parameters || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_PUBLIC_KEY, parameters.get()) != 1)
        return std::nullopt;

    RsaPublicKey key;
    // Copies of an RsaPublicKey share this one key; the last to go frees it.
    key.m_key.reset(made, EVP_PKEY_free);
    return key;
}

std::size_t RsaPublicKey::LargestPlainBlock() const noexcept {
    // The padding takes at least 11 bytes: a 2048-bit key has blocks of 256 bytes and room for
    // 245.
    return EVP_PKEY_get_size(m_key.get()) - RSA_PKCS1_PADDING_SIZE;
}

std::optional<std::string> RsaPublicKey::EncryptRsaBlock(std::string_view plain) const {
    const KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, m_key.get(), nullptr));
    // Goes in as the room in `cipher` and comes out as the bytes written.
    std::size_t size = EVP_PKEY_get_size(m_key.get());
    std::string cipher(size, '\0');
    // Compared with 1 because these calls can also fail with a negative number, which a plain
    // truth test would take for success. A text longer than LargestPlainBlock fails in the last
    // call.
    if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_encrypt(context.get(), Room(cipher), &size, Bytes(plain), plain.size()) != 1)
        return std::nullopt;
    return cipher;
}

}  // namespace vemo::crypto
