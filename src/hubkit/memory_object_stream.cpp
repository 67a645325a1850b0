#include "hubkit/memory_object_stream.h"

#include "platform/service.h"

namespace vemo {

HRESULT CreateMemoryStream(MemoryObjectStream& stream) noexcept {
    RETURN_IF_FAILED(CreateInstanceAs(stream.memory, CLSID_MemoryBlobStream));
    RETURN_IF_FAILED(CreateInstanceAs(stream.objects, CLSID_ObjectStream));
    Query<IObjectStreamImpl>(stream.objects)->KeepDirtyFlags();
    return stream.objects->putref_Stream(stream.memory.get());
}

}  // namespace vemo
