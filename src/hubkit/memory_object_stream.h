// The scratch stream through which objects are cloned and compared.
#pragma once

#include "vemo/platform/com_ptr.h"
#include "vemo/streams.h"

namespace vemo {

/// Answered by `ObjectStream`, for the library alone.
struct IObjectStreamImpl : Extends<IUnknown, "{5D0C7B52-6E0A-4C7F-9B1D-3A8E41F6C2D9}"_guid> {
    /// From now on objects are saved without clearing their dirty flags.
    virtual void KeepDirtyFlags() noexcept = 0;
};

struct MemoryObjectStream {
    ComPtr<IObjectStream> objects;
    ComPtr<IMemoryBlobStream> memory;  ///< What `objects` wraps.
};

/// An object stream over an empty memory stream. Saving through it leaves the objects' dirty flags alone.
HRESULT CreateMemoryStream(MemoryObjectStream& stream) noexcept;

}  // namespace vemo
