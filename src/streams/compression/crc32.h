#pragma once

#include <span>

#include "vemo/platform/types.h"

namespace vemo {

/// The CRC-32 of gzip and ZIP over `bytes`, continued from `crc` (0 to begin). It folds 64 bytes at a time with
/// carry-less multiplication where the processor has it, which is many times as fast as zlib's tables.
ULONG Crc32(ULONG crc, std::span<const BYTE> bytes) noexcept;

}  // namespace vemo
