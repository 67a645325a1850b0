#pragma once

#include <cstddef>
#include <cstring>

namespace vemo::json {

/// Copies `count` units between buffers that do not overlap. Names and string values are mostly a few units long, and
/// a call of the C library's copy for each of them costs more than the copy: up to 64 units are copied in place, in
/// blocks whose last one may overlap the one before it.
inline void CopyUnits(char16_t* to, const char16_t* from, std::size_t count) noexcept {
    constexpr std::size_t kBlock = 8;
    if (count > 8 * kBlock) {
        std::memcpy(to, from, count * sizeof(char16_t));
    } else if (count >= kBlock) {
        for (std::size_t at = 0; at + kBlock < count; at += kBlock) std::memcpy(to + at, from + at, kBlock * 2);
        std::memcpy(to + count - kBlock, from + count - kBlock, kBlock * 2);
    } else if (count >= 4) {
        std::memcpy(to, from, 8);
        std::memcpy(to + count - 4, from + count - 4, 8);
    } else if (count >= 2) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 2, from + count - 2, 4);
    } else if (count == 1) {
        *to = *from;
    }
}

}  // namespace vemo::json
