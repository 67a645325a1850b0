#include "json/text/double_text.h"

#include <bit>
#include <charconv>
#include <cmath>

#include "json/text/powers_of_ten.h"

namespace vemo::json {
namespace {

__extension__ using Wide = unsigned __int128;

constexpr int kFractionBits = 52;
constexpr int kExponentBias = 1023;

/// The digits that `std::to_chars` gives, several times faster, for a magnitude from 2^-11 up to 2^52 and at least one
/// decimal: there the fraction times a power of ten is exact in 128 bits. Null for other magnitudes.
char* FormatModerate(double value, int decimals, char* out) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(std::fabs(value));
    const int shift = kExponentBias + kFractionBits - static_cast<int>(bits >> kFractionBits);
    if (shift < 1 || shift > 63) return nullptr;

    constexpr std::uint64_t kLeadingOne = 1ULL << kFractionBits;
    const std::uint64_t mantissa = kLeadingOne | (bits & (kLeadingOne - 1));
    const std::uint64_t mask = (1ULL << shift) - 1;
    const std::uint64_t unit = kPowersOfTen[decimals];
    const Wide scaled = static_cast<Wide>(mantissa & mask) * unit;
    auto fraction = static_cast<std::uint64_t>(scaled >> shift);
    fraction += (static_cast<std::uint64_t>(scaled) & mask) + (fraction & 1) > (mask + 1) / 2;  // Half to even.
    const bool carry = fraction == unit;

    if (value < 0) *out++ = '-';
    char* const point = std::to_chars(out, out + 20, (mantissa >> shift) + carry).ptr;
    // A leading 1 keeps the fraction's zeros, and then makes way for the point.
    out = std::to_chars(point, point + 20, carry ? unit : unit + fraction).ptr;
    *point = '.';
    return out;
}

}  // namespace

char* AppendDouble(double value, char* out) noexcept { return std::to_chars(out, out + kNumberTextRoom, value).ptr; }

char* AppendFloat(double value, char* out) noexcept {
    return std::to_chars(out, out + kNumberTextRoom, value, std::chars_format::general, 9).ptr;
}

char* FormatDouble(double value, int decimals, char* out) noexcept {
    char* end = decimals > 0 ? FormatModerate(value, decimals, out) : nullptr;
    if (!end) {
        const auto fixed = std::to_chars(out, out + kNumberTextRoom - 1, value, std::chars_format::fixed, decimals);
        if (fixed.ec != std::errc()) return AppendDouble(value, out);
        end = fixed.ptr;
    }
    for (; decimals > 1 && end[-1] == '0'; --decimals) --end;
    return end;
}

}  // namespace vemo::json
