// Copies of names and short values.
#pragma once

#include <cstddef>
#include <cstring>

namespace vemo {

/// Copies `size` bytes between buffers that do not overlap. Names and short values take a few bytes, and a call of the
/// C library's copy for each of them costs more than the copy: up to 256 bytes are copied in place, in steps of 16
/// bytes and then the last 16, or else in two pieces that may overlap each other.
inline void CopyShort(void* to, const void* from, std::size_t size) noexcept {
    auto* const out = static_cast<char*>(to);
    const auto* const in = static_cast<const char*>(from);
    if (size >= 256) {
        std::memcpy(out, in, size);
    } else if (size >= 16) {
        for (std::size_t at = 0; at + 16 < size; at += 16) std::memcpy(out + at, in + at, 16);
        std::memcpy(out + size - 16, in + size - 16, 16);
    } else if (size >= 8) {
        std::memcpy(out, in, 8);
        std::memcpy(out + size - 8, in + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(out, in, 4);
        std::memcpy(out + size - 4, in + size - 4, 4);
    } else if (size > 0) {
        out[0] = in[0];
        out[size / 2] = in[size / 2];
        out[size - 1] = in[size - 1];
    }
}

}  // namespace vemo
