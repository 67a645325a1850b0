#include "streams/archives/seven_zip/seven_zip_archive_wrapper.h"

#include "platform/system/stack.h"
#include "streams/archives/seven_zip/seven_zip_reader.h"
#include "streams/archives/seven_zip/seven_zip_writer.h"

namespace vemo {
namespace {

using vemoSevenZip::Library;

/// The path from the base folder on; empty when it does not lie below it.
StringView ItemName(StringView path, StringView basePath) {
    const String base = JoinPath(basePath, u"");
    if (!path.starts_with(base)) return {};
    path.remove_prefix(base.size());
    while (path.starts_with(u'/')) path.remove_prefix(1);
    while (path.ends_with(u'/')) path.remove_suffix(1);
    return path;
}

/// Gathers items for one rewriting of the archive. Those that cannot be read are left out beforehand, so that they
/// neither spoil it nor take the place of an old item.
class Addition {
public:
    explicit Addition(StringView basePath) noexcept : m_basePath(basePath) {}

    void Take(StringView path) {
        const auto status = GetFileStat(path);
        const StringView name = ItemName(path, m_basePath);
        if (!status || name.empty()) return Fail(E_INVALIDARG);
        if (!status->isDirectory && !(status->isRegular && File().Open(path, File::Mode::Read))) return Fail(E_FAIL);
        m_items.push_back({String(name), String(path), *status});
    }

    void TakeItemsOf(StringView folder, bool descend) {
        const auto items = HasStackRoom() ? ListFolder(folder) : std::nullopt;
        if (!items) return Fail(E_FAIL);
        for (const FolderItem& item : *items) {
            // Descending stores the files alone, no folder items: unpackers make the folders from the files' paths.
            if (!item.isDirectory || !descend) {
                Take(item.path);
            } else if (!item.isLink) {
                TakeItemsOf(item.path, descend);
            }
        }
    }

    /// Answers the first failure.
    HRESULT WriteTo(StringView archivePath) {
        if (!m_items.empty()) {
            const auto library = Library::Load();
            Fail(library ? vemoSevenZip::C7ZipWriter(*library).Compress(archivePath, m_items) : E_FAIL);
        }
        return m_result;
    }

private:
    void Fail(HRESULT result) noexcept {
        if (SUCCEEDED(m_result)) m_result = result;
    }

    StringView m_basePath;
    std::vector<vemoSevenZip::NewItem> m_items;
    HRESULT m_result = S_OK;
};

}  // namespace

HRESULT SevenZipArchiveWrapper::OpenArchive(BSTR path) noexcept try {
    return PathExists(View(path)) ? Store(m_path, View(path)) : E_INVALIDARG;
}
CATCH_RETURN

HRESULT SevenZipArchiveWrapper::CreateArchive(BSTR path) noexcept try {
    if (View(path).empty()) return E_INVALIDARG;
    m_path = View(path);
    if (!CreateDirectoryTree(FolderOf(m_path)) || !Library::Load()) return E_FAIL;
    DeleteFile(m_path);
    // An empty file until the first addition: installers test for the archive's file right after creating it.
    return File().Open(m_path, File::Mode::Create) ? S_OK : E_FAIL;
}
CATCH_RETURN

HRESULT SevenZipArchiveWrapper::Extract(StringView name, StringView folder) const noexcept try {
    if (m_path.empty() || folder.empty()) return E_INVALIDARG;
    const auto library = CreateDirectoryTree(folder) ? Library::Load() : std::nullopt;
    if (!library) return E_FAIL;
    vemoSevenZip::C7ZipReader reader(*library);
    RETURN_IF_FAILED(reader.Open(m_path));
    return name.empty() ? reader.ExtractAll(folder) : reader.ExtractItem(name, folder);
}
CATCH_RETURN

HRESULT SevenZipArchiveWrapper::AddFile(BSTR path) noexcept { return Add(View(path), FolderOf(View(path))); }

HRESULT SevenZipArchiveWrapper::Add(StringView path, StringView basePath) const noexcept try {
    if (m_path.empty()) return E_INVALIDARG;
    Addition addition(basePath);
    addition.Take(path);
    return addition.WriteTo(m_path);
}
CATCH_RETURN

HRESULT SevenZipArchiveWrapper::AddFolder(BSTR folder, VARIANT_BOOL descend) noexcept try {
    if (!IsDirectory(View(folder))) return E_FAIL;
    if (m_path.empty()) return E_INVALIDARG;
    Addition addition(View(folder));
    addition.TakeItemsOf(View(folder), descend == VARIANT_TRUE);
    return addition.WriteTo(m_path);
}
CATCH_RETURN

}  // namespace vemo
