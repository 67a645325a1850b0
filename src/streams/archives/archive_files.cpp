#include "streams/archives/archive_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <span>

namespace vemo {
namespace {

using Components = std::vector<StringView>;

/// Follows a path from `components` on, resolving "." and "..".
void Descend(Components& components, StringView path, StringView separators) {
    while (!path.empty()) {
        const StringView component = path.substr(0, path.find_first_of(separators));
        path.remove_prefix(std::min(component.size() + 1, path.size()));
        if (component == u"..") {
            if (!components.empty()) components.pop_back();
        } else if (!component.empty() && component != u".") {
            components.push_back(component);
        }
    }
}

bool IsAbsoluteName(StringView name) noexcept {
    return name.starts_with(u'/') || name.starts_with(u'\\') ||
           (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == u':');
}

/// Whether one of the folders on the way down is a link that leads elsewhere, or nowhere.
bool PassesOutwardLink(StringView folder, std::span<const StringView> way) {
    namespace fs = std::filesystem;
    std::string path = ToUtf8(folder);
    for (const StringView component : way) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path.append(1, '/').append(ToUtf8(component)), error);
        if (!fs::exists(status)) return false;
        if (!fs::is_symlink(status)) continue;
        const fs::path target = fs::canonical(path, error);
        const fs::path root = fs::canonical(ToUtf8(folder));
        if (error || std::ranges::mismatch(root, target).in1 != root.end()) return true;
    }
    return false;
}

}  // namespace

ULONG AttributesOf(const FileStat& status) noexcept {
    return (status.isDirectory ? kAttributeDirectory : kAttributeArchive) |
           (status.IsReadOnly() ? kAttributeReadOnly : 0);
}

std::optional<String> ExtractionPath(StringView folder, StringView name) {
    if (name.starts_with(u'\\')) name.remove_prefix(1);
    if (IsAbsoluteName(name)) return std::nullopt;

    const String start = folder.starts_with(u'/') ? String() : ToUtf16(std::filesystem::current_path().native());
    Components root;
    Descend(root, start, u"/");
    Descend(root, folder, u"/");
    Components target = root;
    Descend(target, name, u"/\\");
    const auto [inRoot, below] = std::ranges::mismatch(root, target);
    if (inRoot != root.end()) return std::nullopt;

    // The folder itself, spelled so that no file can take its place: it may be a link, or not be there yet.
    if (below == target.end()) return JoinPath(folder, u".");
    if (PassesOutwardLink(folder, std::span(below, target.end() - 1))) return std::nullopt;

    // Built from the folder as it was given, so that no ".." of the name ever reaches the file system.
    String path(folder);
    for (const StringView component : std::span(below, target.end())) path.append(1, u'/').append(component);
    return path;
}

bool CreateExtractedFile(StringView path, File& file) {
    if (file.Open(path, File::Mode::CreateNew)) return true;
    const bool cleared = file.Error() == FileError::Exists ? DeleteFile(path) : CreateDirectoryTree(FolderOf(path));
    return cleared && file.Open(path, File::Mode::CreateNew);
}

void SetModificationTime(File& file, const std::timespec& time) noexcept {
    const std::timespec times[] = {{0, UTIME_NOW}, time};
    ::futimens(file.Descriptor(), times);
}

}  // namespace vemo
