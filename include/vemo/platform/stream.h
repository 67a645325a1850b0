// The standard interfaces of byte streams and of objects that are stored in them.
#pragma once

#include "vemo/platform/unknown.h"

namespace vemo {

enum STREAM_SEEK : DWORD { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
enum STATFLAG : DWORD { STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1 };
inline constexpr DWORD STGTY_STREAM = 2;

struct STATSTG {
    char16_t* pwcsName;  ///< The caller frees it with `CoTaskMemFree`; null with STATFLAG_NONAME.
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};

/// The out-counts and out-positions of streams are optional.
struct ISequentialStream : Extends<IUnknown, "{0C733A30-2A1C-11CE-ADE5-00AA0044773D}"_guid> {
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) noexcept = 0;
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) noexcept = 0;
};

struct IStream : Extends<ISequentialStream, "{0000000C-0000-0000-C000-000000000046}"_guid> {
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) noexcept = 0;
    virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                           ULARGE_INTEGER* written) noexcept = 0;
    virtual HRESULT Commit(DWORD flags) noexcept = 0;
    virtual HRESULT Revert() noexcept = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) noexcept = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) noexcept = 0;
    virtual HRESULT Stat(STATSTG* status, DWORD flag) noexcept = 0;
    virtual HRESULT Clone(IStream** clone) noexcept = 0;
};

struct IPersist : Extends<IUnknown, "{0000010C-0000-0000-C000-000000000046}"_guid> {
    virtual HRESULT GetClassID(CLSID* clsid) noexcept = 0;
};

struct IPersistStream : Extends<IPersist, "{00000109-0000-0000-C000-000000000046}"_guid> {
    /// S_OK when the object changed since it was last saved, else S_FALSE.
    virtual HRESULT IsDirty() noexcept = 0;
    virtual HRESULT Load(IStream* stream) noexcept = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) noexcept = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept = 0;
};

}  // namespace vemo
