// The records of the ZIP format, as bytes.
#pragma once

#include <ctime>
#include <string>

#include "vemo/platform/types.h"

namespace vemo {

inline constexpr USHORT kZipStored = 0;
inline constexpr USHORT kZipDeflated = 8;

/// From here on a size or offset needs the zip64 form.
inline constexpr ULONGLONG kZip64Threshold = 0xFFFFFFFF;

struct ZipRecord {
    std::string name;  ///< UTF-8.
    USHORT method = kZipStored;
    ULONG dosTime = 0;
    ULONG attributes = 0;
    ULONG crc = 0;
    ULONGLONG size = 0;
    ULONGLONG compressedSize = 0;
    ULONGLONG offset = 0;
    bool mayBeLarge = false;  ///< The local header keeps room for 64-bit sizes.

    bool IsLarge() const noexcept { return size >= kZip64Threshold || compressedSize >= kZip64Threshold; }
};

/// As local time, within the years that the format has.
ULONG ToDosTime(std::time_t time) noexcept;

/// Its length does not depend on the sizes, so it can be written again when they are known.
std::string LocalHeader(const ZipRecord& record);
std::string DirectoryHeader(const ZipRecord& record);
std::string EndOfDirectory(ULONGLONG count, ULONGLONG offset, ULONGLONG size);

}  // namespace vemo
