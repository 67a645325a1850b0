// Paths, folders and whole files. The separator is "/"; a path with a zero unit in it names nothing.
#pragma once

#include <ctime>
#include <optional>
#include <vector>

#include "platform/text/text.h"

namespace vemo {

class File;

/// The two with one separator between them. An empty folder adds nothing.
String JoinPath(StringView folder, StringView name);

/// Up to and with the last separator, and what follows it.
constexpr StringView FolderOf(StringView path) noexcept { return path.substr(0, path.rfind(u'/') + 1); }
constexpr StringView FileNameOf(StringView path) noexcept { return path.substr(path.rfind(u'/') + 1); }

/// "*" is any run of characters, separators too, and "?" any one; ";" separates alternatives. Blind to case, and "*.*"
/// also matches a text without a dot.
bool MatchesWildcard(StringView text, StringView pattern) noexcept;

struct FileStat {
    bool isDirectory;
    bool isRegular;  ///< Neither a folder nor a pipe, socket or device.
    unsigned permissions;
    ULONGLONG size;
    std::timespec modified, accessed, changed;
    ULONGLONG device, inode;

    /// By its permission bits, whoever asks.
    bool IsReadOnly() const noexcept { return (permissions & 0222) == 0; }
};

/// Follows links. Nothing when the path names nothing.
std::optional<FileStat> GetFileStat(StringView path);
std::optional<FileStat> GetFileStat(const File& file);

bool PathExists(StringView path);
bool IsDirectory(StringView path);
/// Something other than a folder.
bool FileExists(StringView path);
bool IsSameFile(StringView a, StringView b);

struct FolderItem {
    String name;
    String path;
    bool isDirectory;  ///< Also for a link to one.
    bool isLink;
};

/// Sorted by name, without "." and "..". Nothing when the folder cannot be read.
std::optional<std::vector<FolderItem>> ListFolder(StringView folder, StringView pattern = u"*");

/// Makes a folder and those above it. True when it is there afterwards; the empty path is the current folder.
bool CreateDirectoryTree(StringView path);

/// Deletes a file or a link, but not a read-only file, a pipe or a device.
bool DeleteFile(StringView path);

/// Replaces the target by a copy of the source once the copy is whole. False when they are one file.
bool CopyFile(StringView source, StringView target);

/// Moves a file within its file system, replacing the target in one step.
bool RenameFile(StringView source, StringView target);

}  // namespace vemo
