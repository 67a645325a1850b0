#pragma once

#include "module/component.h"
#include "services/file_list.h"
#include "vemo/services.h"

namespace vemo {

/// A list of paths that can be sliced by file type. It sorts itself only when a slice is asked for.
class FileNamesCom final : public Component<FileNamesCom, IFileNames, IFileNames2, IFileNamesImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_FileNames, u"FileNames"};

    HRESULT Add(BSTR path) noexcept override { return AddWithFlags(path, 0); }
    HRESULT Remove() noexcept override;
    HRESULT Reset() noexcept override;
    HRESULT Next(BSTR* path) noexcept override;
    HRESULT IsDirectory(VARIANT_BOOL* isDirectory) noexcept override;

    HRESULT AddFolder(BSTR folder) noexcept override;
    HRESULT GetFilesOfTypes(BSTR types, IFileNames** files) noexcept override;
    HRESULT get_FileTypes(BSTR* types) noexcept override;
    HRESULT FindFile(BSTR path, VARIANT_BOOL* found) noexcept override;

    HRESULT AddWithFlags(BSTR path, LONG attributes) noexcept override;
    // Deleted entries count too: hosts read it as the number of paths that were added.
    HRESULT get_Count(LONG* count) noexcept override { return CopyOut(m_list.All().size(), count); }
    HRESULT RemoveAll() noexcept override;

private:
    struct TypeRecord {
        std::size_t count = 0;     ///< Entries that are not deleted.
        FileList::Entries sorted;  ///< As of the last sort.
    };

    FileNamesCom& Root() noexcept { return m_root ? *m_root : *this; }
    void AddPath(StringView path, bool knownFolder);
    /// Does the root's pending sort, and notes that this list has been sliced.
    void PrepareToSlice();

    FileList m_list;
    ComPtr<FileNamesCom> m_root;  ///< Set in a sub-list, which uses the root's types.
    Hash<String, TypeRecord> m_types;
    bool m_needsSort = false;
    bool m_hasSubLists = false;
};

}  // namespace vemo
