// What the ZIP and 7z classes share in dealing with the files on disk.
#pragma once

#include "hubkit/file_system.h"
#include "platform/system/file.h"

namespace vemo {

/// File attributes as archives store them.
inline constexpr ULONG kAttributeReadOnly = 0x01;
inline constexpr ULONG kAttributeDirectory = 0x10;
inline constexpr ULONG kAttributeArchive = 0x20;

ULONG AttributesOf(const FileStat& status) noexcept;

/// Where an entry lands below a folder, with both slashes as separators. Nothing when its name is absolute or leads out
/// of the folder, by ".." or through a link that is there. A single leading "\" is not absolute: a base path without a
/// final separator gives such names.
std::optional<String> ExtractionPath(StringView folder, StringView name);

/// Makes the folders above the path and a new file, in place of one that can be deleted. Never writes through a link.
bool CreateExtractedFile(StringView path, File& file);

/// The access time becomes the present. A file system that keeps no times is no reason to fail.
void SetModificationTime(File& file, const std::timespec& time) noexcept;

}  // namespace vemo
