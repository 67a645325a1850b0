#pragma once

#include "vemo/platform/stream.h"

namespace vemo {

/// The `IStream` of a class that only passes bytes along: whatever it does not override answers E_NOTIMPL.
class SequentialStream : public IStream {
public:
    HRESULT Read(void*, ULONG, ULONG*) noexcept override { return E_NOTIMPL; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) noexcept override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT Revert() noexcept override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) noexcept override { return E_NOTIMPL; }
};

}  // namespace vemo
