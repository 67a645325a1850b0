/*
 * Encodes bytes as Base64 and decodes them again, into a caller's buffer or a new string. The
 * buffer functions check no bounds, so the size functions must agree with them exactly: callers
 * ask for the size first, as the string versions here do. Encoding works through groups of three
 * bytes, decoding through a running store of bits.
 */
#include "hubkit/base64.h"

#include <array>

namespace vemo {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Lies outside the digit values 0 to 63, so it cannot be mistaken for one.
constexpr BYTE kNoDigit = 0xFF;

constexpr auto kDigitValues = [] {
    std::array<BYTE, 128> values{};
    values.fill(kNoDigit);
    for (std::size_t digit = 0; digit < kAlphabet.size(); ++digit) values[kAlphabet[digit]] = static_cast<BYTE>(digit);
    return values;
}();

// The table covers ASCII alone; the size test keeps other characters from indexing past it.
BYTE Base64Value(char16_t c) noexcept { return c < kDigitValues.size() ? kDigitValues[c] : kNoDigit; }

/// Up to three bytes as four characters.
template <class Char>
Char* EncodeGroup(const char* bytes, std::size_t count, Char* out) noexcept {
    // Bytes past the end count as zero. The cast to BYTE stops a negative `char` from spreading
    // its sign over the other bits.
    const auto at = [&](std::size_t i) -> UINT { return i < count ? static_cast<BYTE>(bytes[i]) : 0; };
    const UINT bits = at(0) << 16 | at(1) << 8 | at(2);
    out[0] = kAlphabet[bits >> 18];
    out[1] = kAlphabet[bits >> 12 & 63];
    // A single byte "M" is 0x4D0000 here and comes out as "TQ==".
    out[2] = count > 1 ? kAlphabet[bits >> 6 & 63] : '=';
    out[3] = count > 2 ? kAlphabet[bits & 63] : '=';
    return out + 4;
}

}  // namespace

std::size_t Base64Length(std::size_t byteCount, bool lineBreaks) noexcept {
    // 57 bytes take 76 characters, 58 take 80 and one break, so 82. The test for zero keeps
    // `byteCount - 1` from wrapping round.
    return (byteCount + 2) / 3 * 4 + (lineBreaks && byteCount > 0 ? (byteCount - 1) / kBase64LineBytes * 2 : 0);
}

template <class Char>
Char* Base64Encode(std::string_view bytes, bool lineBreaks, Char* out) noexcept {
    while (!bytes.empty()) {
        // 57 is a multiple of 3, so a full line ends on a whole group and padding can appear only
        // at the very end.
        auto line = bytes.substr(0, kBase64LineBytes);
        bytes.remove_prefix(line.size());
        for (; line.size() >= 3; line.remove_prefix(3)) out = EncodeGroup(line.data(), 3, out);
        if (!line.empty()) out = EncodeGroup(line.data(), line.size(), out);
        if (lineBreaks && !bytes.empty()) out = std::copy_n("\r\n", 2, out);
    }
    return out;
}

// The template's body is visible in this file alone, so each character type that callers use needs
// an instantiation here.
template char* Base64Encode(std::string_view, bool, char*) noexcept;
template char16_t* Base64Encode(std::string_view, bool, char16_t*) noexcept;

std::string Base64Encode(std::string_view bytes, bool lineBreaks) {
    std::string text(Base64Length(bytes.size(), lineBreaks), '\0');
    Base64Encode(bytes, lineBreaks, text.data());
    return text;
}

std::size_t Base64DecodedSize(StringView text) noexcept {
    const auto isDigit = [](char16_t c) { return Base64Value(c) != kNoDigit; };
    // Rounds down, as the decoder drops leftover bits: "TQ==" has 2 digits, and 2 * 3 / 4 is 1
    // byte.
    return std::ranges::count_if(text.substr(0, text.find(u'\0')), isDigit) * 3 / 4;
}

void Base64Decode(StringView text, char* out) noexcept {
    UINT bits = 0;
    int pending = 0;
    for (const char16_t c : text) {
        if (c == 0) break;
        const BYTE digit = Base64Value(c);
        if (digit == kNoDigit) continue;
        // Old bits fall off the top of the unsigned value; just the lowest `pending` bits still
        // matter.
        bits = bits << 6 | digit;
        pending += 6;
        // Lowers `pending` first and shifts by the result: after "TQ" 12 bits wait, the shift is 4
        // and the byte is 0x4D.
        if (pending >= 8) *out++ = static_cast<char>(bits >> (pending -= 8));
    }
}

std::string Base64Decode(StringView text) {
    std::string bytes(Base64DecodedSize(text), '\0');
    Base64Decode(text, bytes.data());
    return bytes;
}

}  // namespace vemo
