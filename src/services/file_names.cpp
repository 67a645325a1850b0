#include "services/file_names.h"

#include <ranges>

#include "hubkit/base_library/cancellation.h"
#include "hubkit/file_system.h"

namespace vemo {

void FileNamesCom::AddPath(StringView path, bool knownFolder) {
    const auto entry = std::make_shared<FileEntry>(FileEntry::Classify(path, knownFolder));
    if (!m_types.Lookup(entry->type)) m_types.SetAt(entry->type, {});
    m_list.Add(entry);
    ++m_types.Lookup(entry->type)->count;
    m_needsSort = true;
}

HRESULT FileNamesCom::AddWithFlags(BSTR path, LONG attributes) noexcept try {
    if (m_root) return E_UNEXPECTED;
    RETURN_IF_NULL(path);
    // Only the bare folder flag spares asking the file system: hosts pass other attributes as they found them.
    AddPath(ViewToNul(path), attributes == FILE_ATTRIBUTE_DIRECTORY);
    return S_OK;
}
CATCH_RETURN

HRESULT FileNamesCom::AddFolder(BSTR folder) noexcept try {
    // Refused once the list was sliced or searched, since both sort it: hosts fill a list before they use it.
    if (m_root || m_hasSubLists) return E_UNEXPECTED;
    RETURN_IF_NULL(folder);
    for (const FolderItem& item : ListFolder(ViewToNul(folder)).value_or(std::vector<FolderItem>())) {
        if (MIRTThreading::IsCanceled()) return E_ABORT;
        AddPath(item.path, FileEntry::kAskTheFileSystem);
    }
    return S_OK;
}
CATCH_RETURN

HRESULT FileNamesCom::Remove() noexcept {
    FileEntry* entry = m_list.Current();
    if (!entry) return E_FAIL;
    if (std::exchange(entry->deleted, true)) return S_FALSE;
    --Root().m_types.Lookup(entry->type)->count;
    return S_OK;
}

HRESULT FileNamesCom::RemoveAll() noexcept {
    if (!m_root) {
        m_list.Clear();
        m_types.RemoveAll();
    }
    return Reset();
}

HRESULT FileNamesCom::Reset() noexcept {
    m_list.Reset();
    return S_OK;
}

HRESULT FileNamesCom::Next(BSTR* path) noexcept {
    RETURN_IF_NULL(path);
    *path = nullptr;
    const FileEntry* entry = m_list.Next();
    return entry ? CopyOut(entry->path, path) : S_FALSE;
}

HRESULT FileNamesCom::IsDirectory(VARIANT_BOOL* isDirectory) noexcept {
    const FileEntry* entry = m_list.Current();
    RETURN_IF_FAILED(CopyOut(entry && entry->kind <= FileEntry::Kind::InfoFolder, isDirectory));
    return entry ? S_OK : E_UNEXPECTED;
}

void FileNamesCom::PrepareToSlice() {
    m_hasSubLists = true;
    FileNamesCom& root = Root();
    if (!root.m_needsSort) return;
    root.m_list.Sort();
    for (const auto& type : root.m_types) root.m_types.Lookup(type.first)->sorted.clear();
    for (const auto& entry : root.m_list.All()) root.m_types.Lookup(entry->type)->sorted.push_back(entry);
    root.m_needsSort = false;
}

HRESULT FileNamesCom::GetFilesOfTypes(BSTR types, IFileNames** files) noexcept try {
    RETURN_IF_NULL(types && files);
    const StringView wanted = ViewToNul(types);
    if (wanted.empty()) return E_INVALIDARG;
    if (wanted.starts_with(u'*')) return ComPtr(this).CopyTo(files);

    PrepareToSlice();
    const auto slice = Make<FileNamesCom>();
    // A slice of a slice is cut from the root, with what the root holds now: hosts narrow a list step by step.
    slice->m_root = &Root();
    Hash<const TypeRecord*, bool> used;
    // Types are matched as written, so "TXT" finds nothing: hosts ask with the lower-case types of `get_FileTypes`.
    for (const auto piece : std::views::split(wanted, u'|')) {
        const TypeRecord* type = Root().m_types.Lookup(StringView(piece.begin(), piece.end()));
        if (piece.empty() || !type || used.SetAt(type, true)) continue;
        for (const auto& entry : type->sorted) {
            if (!entry->deleted) slice->m_list.Add(entry);
        }
    }
    return slice.CopyTo(files);
}
CATCH_RETURN

HRESULT FileNamesCom::get_FileTypes(BSTR* types) noexcept try {
    // In the order of the table's buckets, not of adding: hosts show the types in the order they have always had.
    String text;
    for (const auto* type : Root().m_types.InChainOrder()) {
        if (type->second.count > 0) text.append(1, u'|').append(type->first);
    }
    return CopyOut(text.erase(0, 1), types);
}
CATCH_RETURN

HRESULT FileNamesCom::FindFile(BSTR path, VARIANT_BOOL* found) noexcept try {
    RETURN_IF_NULL(path && found);
    *found = VARIANT_FALSE;
    // By the text after a dot, so a folder such as "roads.gdb" is missed: hosts look up the files of a data set here,
    // not folders.
    const String type = FileEntry::TypeToFind(ViewToNul(path));
    if (type.empty()) return S_FALSE;
    PrepareToSlice();
    return m_list.MoveTo(type, ViewToNul(path)) ? CopyOut(true, found) : S_FALSE;
}
CATCH_RETURN

}  // namespace vemo
