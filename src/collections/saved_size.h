#pragma once

#include "hubkit/memory_object_stream.h"
#include "hubkit/stream_io.h"

namespace vemo {

/// `GetSizeMax` for a class that can hold other objects, whose sizes only saving them can tell.
inline HRESULT MeasureSavedSize(IPersistStream& object, ULARGE_INTEGER* size) noexcept {
    RETURN_IF_NULL(size);
    MemoryObjectStream stream;
    RETURN_IF_FAILED(CreateMemoryStream(stream));
    RETURN_IF_FAILED(object.Save(stream.objects.get(), kKeepDirty));
    return CopyOut(BytesOf(*stream.memory).size(), size);
}

}  // namespace vemo
