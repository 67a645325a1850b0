// Copies and comparisons of names and short values.
#pragma once

#include <cstddef>
#include <cstdint>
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

/// Whether the first `count` units of both are the same. Names and short values are compared a word at a time in
/// place, where a call of the C library's compare would cost more; the last word, or the last two units, may overlap
/// those before. Nothing past `count` units is read.
inline bool IsSameShort(const char16_t* left, const char16_t* right, std::size_t count) noexcept {
    const auto load = [](const char16_t* units, auto word) {
        std::memcpy(&word, units, sizeof word);
        return word;
    };
    constexpr std::size_t kUnitsPerWord = sizeof(std::uint64_t) / sizeof(char16_t);
    if (count >= kUnitsPerWord) {
        for (std::size_t at = 0; at + kUnitsPerWord < count; at += kUnitsPerWord) {
            if (load(left + at, std::uint64_t{}) != load(right + at, std::uint64_t{})) return false;
        }
        const std::size_t last = count - kUnitsPerWord;
        return load(left + last, std::uint64_t{}) == load(right + last, std::uint64_t{});
    }
    if (count >= 2) {
        return load(left, std::uint32_t{}) == load(right, std::uint32_t{}) &&
               load(left + count - 2, std::uint32_t{}) == load(right + count - 2, std::uint32_t{});
    }
    return count == 0 || left[0] == right[0];
}

}  // namespace vemo
