// The name objects of files.
#pragma once

#include "module/component.h"
#include "vemo/platform/stream.h"
#include "vemo/services.h"

namespace vemo {

class FileName : public Component<FileName, IName, IFileName, IPersistStream> {
public:
    static constexpr ClassInfo kClass{CLSID_FileName, u"FileName"};

    HRESULT put_NameString(BSTR) noexcept override { return E_NOTIMPL; }
    HRESULT get_NameString(BSTR* text) noexcept override;
    HRESULT Open(IUnknown** object) noexcept override;

    HRESULT put_Path(BSTR path) noexcept override;
    HRESULT get_Path(BSTR* path) noexcept override { return CopyOut(m_path, path); }

    HRESULT IsDirty() noexcept override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT Load(IStream* stream) noexcept override;
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(2 * m_path.size() + 8, size); }

protected:
    bool m_dirty = false;  ///< Never cleared: hosts read it as "has ever been set".

private:
    static constexpr USHORT kStreamVersion = 1;
    String m_path;
};

/// The path of a shortcut, with the name of its target.
class ShortcutName final : public Component<ShortcutName, FileName, IShortcutName> {
public:
    static constexpr ClassInfo kClass{CLSID_ShortcutName, u"ShortcutName"};

    HRESULT get_TargetName(IName** target) noexcept override { return m_target.CopyTo(target); }
    HRESULT putref_TargetName(IName* target) noexcept override;

    HRESULT Load(IStream* stream) noexcept override;
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override;

private:
    ComPtr<IName> m_target;
};

}  // namespace vemo
