#include "hubkit/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

#include "hubkit/file_system.h"
#include "vemo/platform/guid.h"

namespace vemo {
namespace {

/// The file that a link names, whether or not it is there yet. A loop of links, which the system would refuse to
/// follow, stays as given.
String ResolvedTarget(StringView target) {
    constexpr int kMostLinks = 40;  // The system's own limit.
    std::error_code error;
    std::filesystem::path path(ToUtf8(target));
    for (int links = 0; std::filesystem::is_symlink(path, error); ++links) {
        const auto named = std::filesystem::read_symlink(path, error);
        if (error || links == kMostLinks) return String(target);
        path = path.parent_path() / named;
    }
    return ToUtf16(path.native());
}

/// Hidden, and unlike any name that a caller would choose. A target whose name is near the longest that a folder takes
/// is not named in it.
String TemporaryName(StringView target) {
    GUID unique{};
    if (FAILED(CoCreateGuid(&unique))) return {};
    const String suffix = GuidText(unique) + u".tmp";
    String name = u"." + String(FileNameOf(target)) + u"." + suffix;
    if (ToUtf8(name).size() > NAME_MAX) name = u"." + suffix;
    return JoinPath(FolderOf(target), name);
}

}  // namespace

ReplacingFile::ReplacingFile(StringView target) : m_target(ResolvedTarget(target)) {}

bool ReplacingFile::Create(File& file) {
    Discard();
    const auto status = GetFileStat(m_target);
    // Renaming over a device would take its name; renaming over a file that we may not write would ignore that.
    m_inPlace = status && !status->isRegular;
    if (m_inPlace) return file.Open(m_target, File::Mode::Create);
    if (status && !file.Open(m_target, File::Mode::ReadWrite)) return false;

    const String path = TemporaryName(m_target);
    // Named before it is made, since nothing could remove it once made if naming it ran out of memory.
    std::string temporary = ToUtf8(path);
    if (path.empty() || !file.Open(path, File::Mode::CreateNew)) return false;
    m_temporary = std::move(temporary);
    // A file system without permissions keeps its own, and that is no reason to fail.
    if (status) ::fchmod(file.Descriptor(), status->permissions & 07777);
    return true;
}

bool ReplacingFile::Commit(File& file) {
    if (m_inPlace) return file.Flush() && file.Close();
    if (m_temporary.empty() || !file.Flush() || !file.Close()) return false;
    if (!RenameFile(ToUtf16(m_temporary), m_target)) return false;
    m_temporary.clear();
    return true;
}

void ReplacingFile::Discard() noexcept {
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

}  // namespace vemo
