// The texts of finite numbers. Each function writes at most `kNumberTextRoom` bytes and answers the end.
#pragma once

#include <cstddef>

namespace vemo::json {

inline constexpr std::size_t kNumberTextRoom = 100;
inline constexpr int kMostDecimals = 16;

/// The shortest text that reads back exactly.
char* AppendDouble(double value, char* out) noexcept;

/// Nine significant digits.
char* AppendFloat(double value, char* out) noexcept;

/// Rounded to 0 to `kMostDecimals` decimals, without trailing zeros after the first. A number too long for that gets
/// its shortest text.
char* FormatDouble(double value, int decimals, char* out) noexcept;

}  // namespace vemo::json
