#include "transport/tokens/rsa_public_key_context.h"

#include <charconv>

namespace vemo {
namespace {

constexpr int kHexadecimal = 16;

std::optional<DWORD> ParseExponent(StringView text) {
    text = TrimLeft(text);
    if (text.starts_with(u'+')) text.remove_prefix(1);
    if (StartsWithNoCase(text, u"0x")) text.remove_prefix(2);
    const std::string digits = ToUtf8(text);
    LONG exponent = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), exponent, kHexadecimal);
    return exponent > 0 && exponent < INT32_MAX ? std::optional<DWORD>(exponent) : std::nullopt;
}

std::optional<std::string> ParseModulus(StringView text) {
    const std::string digits = ToUtf8(text);
    if (digits.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (const char* pair = digits.data(); pair != digits.data() + digits.size(); pair += 2) {
        BYTE byte = 0;
        if (std::from_chars(pair, pair + 2, byte, kHexadecimal).ptr != pair + 2) return std::nullopt;
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

}  // namespace

RsaPublicKeyContext::RsaPublicKeyContext(StringView modulus, StringView exponent) {
    const auto modulusBytes = ParseModulus(modulus);
    const auto exponentValue = ParseExponent(exponent);
    if (modulusBytes && exponentValue) m_key = crypto::RsaPublicKey::Import(*modulusBytes, *exponentValue);
}

HRESULT RsaPublicKeyContext::EncryptWithRsaPublicKey(StringView text, String& cipher) const {
    if (text.empty()) return E_INVALIDARG;
    if (!m_key) return E_FAIL;
    const std::string plain = ToUtf8(text);
    // Services join the pieces as bytes, so a cut may fall inside a character; they read uppercase hexadecimal
    // blocks with a bare space between, which the form carries without URL encoding.
    std::string blocks;
    for (std::size_t start = 0; start < plain.size(); start += m_key->LargestPlainBlock()) {
        const auto block = m_key->EncryptRsaBlock(std::string_view(plain).substr(start, m_key->LargestPlainBlock()));
        if (!block) return E_FAIL;
        blocks += (start == 0 ? "" : " ") + crypto::ToHex(*block);
    }
    cipher = ToUtf16(blocks);
    return S_OK;
}

}  // namespace vemo
