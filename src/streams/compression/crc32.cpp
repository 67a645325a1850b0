#include "streams/compression/crc32.h"

#include <immintrin.h>
#include <zlib.h>

namespace vemo {
namespace {

// For the reflected polynomial 0xEDB88320: the powers of x, modulo the polynomial, that carry 128 bits over 512 and
// over 128, the one that carries the last 64 bits over 32, and the polynomial with its Barrett quotient.
constexpr long long kAcross64Bytes[] = {0x154442BD4, 0x1C6E41596};
constexpr long long kAcross16Bytes[] = {0x1751997D0, 0x0CCAA009E};
constexpr long long kAcross4Bytes = 0x163CD6124;
constexpr long long kBarrett[] = {0x1DB710641, 0x1F7011641};

constexpr std::size_t kShortestFolded = 64;

#define VEMO_FOLDING gnu::target("pclmul,sse4.1")

[[VEMO_FOLDING]] inline __m128i Load(const BYTE* at) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

/// Carries `value` across the distance of `powers` onto `next`.
[[VEMO_FOLDING]] inline __m128i Carry(__m128i value, __m128i powers, __m128i next) noexcept {
    const __m128i low = _mm_clmulepi64_si128(value, powers, 0x00);
    const __m128i high = _mm_clmulepi64_si128(value, powers, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

/// The CRC before its final inversion, over `size` bytes: a multiple of 16, and at least 64.
[[VEMO_FOLDING]] ULONG Fold(ULONG crc, const BYTE* bytes, std::size_t size) noexcept {
    __m128i lanes[] = {_mm_xor_si128(Load(bytes), _mm_cvtsi32_si128(static_cast<int>(crc))), Load(bytes + 16),
                       Load(bytes + 32), Load(bytes + 48)};
    const __m128i across64 = _mm_set_epi64x(kAcross64Bytes[1], kAcross64Bytes[0]);
    for (std::size_t at = 64; at + 64 <= size; at += 64) {
        for (int lane = 0; lane < 4; ++lane) lanes[lane] = Carry(lanes[lane], across64, Load(bytes + at + 16 * lane));
    }
    const __m128i across16 = _mm_set_epi64x(kAcross16Bytes[1], kAcross16Bytes[0]);
    __m128i value = lanes[0];
    for (int lane = 1; lane < 4; ++lane) value = Carry(value, across16, lanes[lane]);
    for (std::size_t at = size / 64 * 64; at < size; at += 16) value = Carry(value, across16, Load(bytes + at));

    // 128 bits to 64, then to 32 by Barrett's reduction.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    value = _mm_xor_si128(_mm_srli_si128(value, 8), _mm_clmulepi64_si128(value, across16, 0x10));
    value = _mm_xor_si128(_mm_srli_si128(value, 4),
                          _mm_clmulepi64_si128(_mm_and_si128(value, low32), _mm_set_epi64x(0, kAcross4Bytes), 0x00));
    const __m128i barrett = _mm_set_epi64x(kBarrett[1], kBarrett[0]);
    __m128i quotient = _mm_clmulepi64_si128(_mm_and_si128(value, low32), barrett, 0x10);
    quotient = _mm_clmulepi64_si128(_mm_and_si128(quotient, low32), barrett, 0x00);
    return static_cast<ULONG>(_mm_extract_epi32(_mm_xor_si128(value, quotient), 1));
}

bool CanFold() noexcept { return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1"); }

}  // namespace

ULONG Crc32(ULONG crc, std::span<const BYTE> bytes) noexcept {
    static const bool canFold = CanFold();
    if (canFold && bytes.size() >= kShortestFolded) {
        const std::size_t folded = bytes.size() / 16 * 16;
        crc = ~Fold(~crc, bytes.data(), folded);
        bytes = bytes.subspan(folded);
    }
    return static_cast<ULONG>(crc32_z(crc, bytes.data(), bytes.size()));
}

}  // namespace vemo
