#include "hubkit/file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "hubkit/replacing_file.h"
#include "platform/system/file.h"

namespace vemo {
namespace {

constexpr std::size_t kCopyBlockSize = 256 * 1024;

/// The system refuses the empty path, where it would cut one with a zero short.
std::string NativePath(StringView path) { return path.find(u'\0') == StringView::npos ? ToUtf8(path) : std::string(); }

bool MatchesOnePattern(StringView text, StringView pattern) noexcept {
    if (pattern == u"*.*") return true;
    // Only the last "*" is ever tried again, which keeps the work at the product of the lengths.
    std::size_t afterStar = StringView::npos;
    std::size_t retry = 0;
    std::size_t p = 0;
    for (std::size_t t = 0; t < text.size();) {
        if (p < pattern.size() && pattern[p] == u'*') {
            afterStar = ++p;
            retry = t;
        } else if (p < pattern.size() && (pattern[p] == u'?' || ToLower(pattern[p]) == ToLower(text[t]))) {
            ++p;
            ++t;
        } else if (afterStar != StringView::npos) {
            p = afterStar;
            t = ++retry;
        } else {
            return false;
        }
    }
    return pattern.find_first_not_of(u'*', p) == StringView::npos;
}

bool IsLink(StringView path) {
    struct stat status {};
    return ::lstat(NativePath(path).c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

struct FolderCloser {
    void operator()(DIR* folder) const noexcept { ::closedir(folder); }
};

}  // namespace

String JoinPath(StringView folder, StringView name) {
    String path(folder);
    if (!folder.empty() && !folder.ends_with(u'/')) path += u'/';
    return path += name;
}

bool MatchesWildcard(StringView text, StringView pattern) noexcept {
    for (;;) {
        const std::size_t end = pattern.find(u';');
        if (MatchesOnePattern(text, TrimLeft(pattern.substr(0, end)))) return true;
        if (end == StringView::npos) return false;
        pattern.remove_prefix(end + 1);
    }
}

namespace {

FileStat StatOf(const struct stat& status) noexcept {
    return FileStat{.isDirectory = S_ISDIR(status.st_mode),
                    .isRegular = S_ISREG(status.st_mode),
                    .permissions = status.st_mode & ACCESSPERMS,
                    .size = static_cast<ULONGLONG>(status.st_size),
                    .modified = status.st_mtim,
                    .accessed = status.st_atim,
                    .changed = status.st_ctim,
                    .device = status.st_dev,
                    .inode = status.st_ino};
}

}  // namespace

std::optional<FileStat> GetFileStat(StringView path) {
    struct stat status {};
    if (::stat(NativePath(path).c_str(), &status) != 0) return std::nullopt;
    return StatOf(status);
}

std::optional<FileStat> GetFileStat(const File& file) {
    struct stat status {};
    if (::fstat(file.Descriptor(), &status) != 0) return std::nullopt;
    return StatOf(status);
}

bool PathExists(StringView path) { return GetFileStat(path).has_value(); }

bool IsDirectory(StringView path) {
    const auto status = GetFileStat(path);
    return status && status->isDirectory;
}

bool FileExists(StringView path) {
    const auto status = GetFileStat(path);
    return status && !status->isDirectory;
}

bool IsSameFile(StringView a, StringView b) {
    const auto first = GetFileStat(a);
    const auto second = GetFileStat(b);
    return first && second && first->device == second->device && first->inode == second->inode;
}

std::optional<std::vector<FolderItem>> ListFolder(StringView folder, StringView pattern) {
    const std::unique_ptr<DIR, FolderCloser> listing(::opendir(NativePath(folder).c_str()));
    if (!listing) return std::nullopt;

    std::vector<FolderItem> items;
    while (const dirent* entry = (errno = 0, ::readdir(listing.get()))) {
        String name = ToUtf16(entry->d_name);
        if (name == u"." || name == u".." || !MatchesWildcard(name, pattern)) continue;
        String path = JoinPath(folder, name);
        const bool isUnknown = entry->d_type == DT_UNKNOWN;
        const bool isLink = isUnknown ? IsLink(path) : entry->d_type == DT_LNK;
        const bool isDirectory = isUnknown || isLink ? IsDirectory(path) : entry->d_type == DT_DIR;
        items.push_back({std::move(name), std::move(path), isDirectory, isLink});
    }
    if (errno != 0) return std::nullopt;
    std::ranges::sort(items, {}, &FolderItem::name);
    return items;
}

bool CreateDirectoryTree(StringView path) {
    if (path.empty() || IsDirectory(path)) return true;
    const std::string native = NativePath(path);
    for (std::size_t end = 0; end != std::string::npos;) {
        end = native.find('/', end + 1);
        if (::mkdir(native.substr(0, end).c_str(), ACCESSPERMS) != 0 && errno != EEXIST) break;
    }
    return IsDirectory(path);
}

bool DeleteFile(StringView path) {
    const std::string native = NativePath(path);
    struct stat status {};
    if (::lstat(native.c_str(), &status) != 0) return false;
    const bool isWritableFile = S_ISREG(status.st_mode) && (status.st_mode & 0222) != 0;
    return (isWritableFile || S_ISLNK(status.st_mode)) && ::unlink(native.c_str()) == 0;
}

bool CopyFile(StringView source, StringView target) {
    const auto block = std::make_unique_for_overwrite<char[]>(kCopyBlockSize);
    File from;
    File to;
    ReplacingFile replacing(target);
    if (IsSameFile(source, target) || !from.Open(source, File::Mode::Read) || !replacing.Create(to)) return false;
    for (;;) {
        const auto count = from.Read(block.get(), kCopyBlockSize);
        if (!count || !to.WriteAll({block.get(), *count})) return false;
        if (*count < kCopyBlockSize) return replacing.Commit(to);
    }
}

bool RenameFile(StringView source, StringView target) {
    return std::rename(NativePath(source).c_str(), NativePath(target).c_str()) == 0;
}

}  // namespace vemo
