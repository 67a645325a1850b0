/*
 * Converts between UTF-8 and UTF-16 and checks UTF-8, taking ASCII in blocks of 16 bytes and
 * leaving other characters to the ICU macros. The raw converters write to a buffer that must
 * already have room for the worst case. The string versions allocate that much, convert, and then
 * shrink to the end that the converter answers.
 */
#include <emmintrin.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <bit>

#include "platform/text/text.h"
#include "vemo/platform/bstring.h"

namespace vemo {
namespace {

// Most text is mostly ASCII, which is taken a block at a time.
constexpr std::size_t kBlockSize = sizeof(__m128i);

__m128i LoadBlock(const std::uint8_t* bytes) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

std::size_t LeadingAsciiCount(__m128i block) noexcept {
    // Gathers the top bit of each byte, which only ASCII bytes have clear. If the first such bit
    // set is that of byte 5, five trailing zeros give a count of 5.
    const unsigned others = _mm_movemask_epi8(block);
    return __builtin_expect(others == 0, true) ? kBlockSize : std::countr_zero(others);
}

}  // namespace

char* EncodeUtf8(StringView text, char* out) noexcept {
    const char16_t* units = text.data();
    std::size_t written = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (units[i] < 0x80) {
            out[written++] = static_cast<char>(units[i++]);
            continue;
        }
        UChar32 c;
        // Reads a whole surrogate pair or one unit, and advances i past it.
        U16_NEXT_OR_FFFD(units, i, text.size(), c);
        U8_APPEND_UNSAFE(out, written, c);
    }
    return out + written;
}

char16_t* DecodeUtf8(std::string_view text, char16_t* out) noexcept {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto store = [&](std::size_t written, __m128i block) {
        auto* const units = reinterpret_cast<__m128i*>(out + written);
        // Interleaving with zero bytes widens each ASCII byte to a unit: the low eight here, the
        // high eight below.
        _mm_storeu_si128(units, _mm_unpacklo_epi8(block, _mm_setzero_si128()));
        _mm_storeu_si128(units + 1, _mm_unpackhi_epi8(block, _mm_setzero_si128()));
    };
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // The usual text is ASCII alone, which goes two blocks at a time.
        while (text.size() - i >= 2 * kBlockSize) {
            const __m128i first = LoadBlock(bytes + i);
            const __m128i second = LoadBlock(bytes + i + kBlockSize);
            // Leaves the position alone, so the single-block step below takes the ASCII part. With
            // the first other byte at 20, it takes 16 and then 4 bytes before the decoder is
            // reached.
            if (_mm_movemask_epi8(_mm_or_si128(first, second)) != 0) break;
            store(written, first);
            store(written + kBlockSize, second);
            i += 2 * kBlockSize;
            written += 2 * kBlockSize;
        }
        // The pairs of blocks may have used up the text, and the next line reads a byte.
        if (i == text.size()) break;
        if (bytes[i] < 0x80 && text.size() - i >= kBlockSize) {
            const __m128i block = LoadBlock(bytes + i);
            // Stores all 16 units though fewer may count. They fit, because at least 16 bytes are
            // left and no more units than bytes have been written. Those past the count are
            // overwritten later or lie beyond the end answered.
            store(written, block);
            const std::size_t count = LeadingAsciiCount(block);
            i += count;
            written += count;
            continue;
        }
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, i, text.size(), c);
        U16_APPEND_UNSAFE(out, written, c);
    }
    return out + written;
}

bool IsValidUtf8(std::string_view text) noexcept {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    UChar32 c = 0;
    // U8_NEXT makes c negative at an ill-formed sequence, which ends the loop. ASCII blocks leave
    // c as it was.
    for (std::size_t i = 0; i < text.size() && c >= 0;) {
        if (bytes[i] < 0x80 && text.size() - i >= kBlockSize) {
            i += LeadingAsciiCount(LoadBlock(bytes + i));
        } else {
            U8_NEXT(bytes, i, text.size(), c);
        }
    }
    return c >= 0;
}

std::size_t Utf16ToUtf8(const char16_t* text, std::size_t length, char* out) noexcept {
    return EncodeUtf8({text, length}, out) - out;
}

std::string ToUtf8(StringView text) {
    std::size_t room = 0;
    // A surrogate pair is counted as 6 bytes but takes 4, so the result may have to shrink.
    for (char16_t unit : text) room += unit < 0x80 ? 1 : 3;
    std::string result(room, '\0');
    result.resize(EncodeUtf8(text, result.data()) - result.data());
    return result;
}

String ToUtf16(std::string_view text) {
    // No sequence gives more units than it has bytes: four bytes make at most a pair.
    String result(text.size(), u'\0');
    result.resize(DecodeUtf8(text, result.data()) - result.data());
    return result;
}

}  // namespace vemo
