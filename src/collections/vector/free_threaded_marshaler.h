#pragma once

#include "vemo/collections.h"

namespace vemo {

/// `IMarshal` for an object whose own pointer may pass to any thread. The stream gets a random ticket and not the
/// pointer, so no stream can forge one. Table data of either strength keeps the object until it is released.
class Q7FreeThreadedMarshaler : public IMarshal {
public:
    HRESULT GetMarshalSizeMax(REFIID iid, void* object, DWORD destination, void* reserved, DWORD flags,
                              DWORD* size) noexcept override;
    HRESULT MarshalInterface(IStream* stream, REFIID iid, void* object, DWORD destination, void* reserved,
                             DWORD flags) noexcept override;
    HRESULT UnmarshalInterface(IStream* stream, REFIID iid, void** out) noexcept override;
    HRESULT ReleaseMarshalData(IStream* stream) noexcept override;
    HRESULT DisconnectObject(DWORD) noexcept override { return S_OK; }
};

}  // namespace vemo
