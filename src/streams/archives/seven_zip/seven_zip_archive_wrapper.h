#pragma once

#include "module/component.h"
#include "vemo/archives.h"

namespace vemo {

/// Remembers the path of an archive; each operation opens and closes it.
class SevenZipArchiveWrapper final : public Component<SevenZipArchiveWrapper, IZipArchiveEx> {
public:
    static constexpr ClassInfo kClass{CLSID_SevenZipArchiveWrapper, u"SevenZipArchiveWrapper"};

    HRESULT OpenArchive(BSTR path) noexcept override;
    HRESULT CreateArchive(BSTR path) noexcept override;
    HRESULT CloseArchive() noexcept override { return Store(m_path, StringView()); }
    HRESULT AddFile(BSTR path) noexcept override;
    // Never lists: hosts take E_NOTIMPL as the sign to extract an archive of this kind whole.
    HRESULT GetFileNames(IEnumBSTR**) noexcept override { return E_NOTIMPL; }
    HRESULT ExtractFile(BSTR name, BSTR folder) noexcept override {
        return View(name).empty() ? E_INVALIDARG : Extract(View(name), View(folder));
    }
    HRESULT ExtractAll(BSTR folder) noexcept override { return Extract({}, View(folder)); }
    HRESULT AddFileWithBasePath(BSTR path, BSTR basePath) noexcept override {
        return basePath ? Add(View(path), View(basePath)) : E_INVALIDARG;
    }
    HRESULT AddFolder(BSTR folder, VARIANT_BOOL descend) noexcept override;

private:
    /// Without a name, everything.
    HRESULT Extract(StringView name, StringView folder) const noexcept;
    HRESULT Add(StringView path, StringView basePath) const noexcept;

    String m_path;
};

}  // namespace vemo
