#pragma once

#include "hubkit/file_system.h"

namespace vemo {

/// A bare name lies in the current folder.
inline bool FolderExistsFor(StringView file) { return FolderOf(file).empty() || IsDirectory(FolderOf(file)); }

/// False when a file of that name is still there.
inline bool RemoveOldFile(StringView file) { return !FileExists(file) || DeleteFile(file); }

}  // namespace vemo
