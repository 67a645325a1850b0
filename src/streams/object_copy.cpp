#include "streams/object_copy.h"

#include "hubkit/memory_object_stream.h"
#include "hubkit/stream_io.h"

namespace vemo {

HRESULT ObjectCopy::Copy(IUnknown* source, IUnknown** copy) noexcept {
    RETURN_IF_NULL(copy);
    const auto persistent = Query<IPersistStream>(source);
    if (!persistent) return E_FAIL;
    CLSID clsid{};
    RETURN_IF_FAILED(persistent->GetClassID(&clsid));
    ComPtr<IUnknown> made;
    RETURN_IF_FAILED(CreateInstanceAs(made, clsid));
    // Handed out before it loads, as a failed `LoadObject` hands out its object: callers keep what did load.
    *copy = made.detach();
    return Overwrite(source, copy);
}

HRESULT ObjectCopy::Overwrite(IUnknown* source, IUnknown** target) noexcept {
    RETURN_IF_NULL(source && target && *target);
    const auto from = Query<IPersistStream>(source);
    const auto to = Query<IPersistStream>(*target);
    if (!from || !to) return E_FAIL;

    MemoryObjectStream stream;
    RETURN_IF_FAILED(CreateMemoryStream(stream));
    // The source writes its own data, not itself as an object: a cycle back to it therefore comes back as a second
    // copy, as hosts that copy documents with back-links have always had it.
    RETURN_IF_FAILED(from->Save(stream.objects.get(), kKeepDirty));

    // A second object stream, so that loading starts with empty reference tables.
    RETURN_IF_FAILED(CreateInstanceAs(stream.objects, CLSID_ObjectStream));
    RETURN_IF_FAILED(Rewind(*stream.memory));
    RETURN_IF_FAILED(stream.objects->putref_Stream(stream.memory.get()));
    return to->Load(stream.objects.get());
}

}  // namespace vemo
