#pragma once

#include <array>
#include <cstdint>

namespace vemo::json {

/// All that fit in 64 bits. Each is exact as a double too.
inline constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

}  // namespace vemo::json
