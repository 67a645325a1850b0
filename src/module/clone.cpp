#include "module/clone.h"

#include "hubkit/failures.h"
#include "hubkit/memory_object_stream.h"
#include "hubkit/stream_io.h"

namespace vemo {
namespace {

/// Leaves a new stream at the start of the object's stored form.
HRESULT SaveToMemory(IUnknown* object, MemoryObjectStream& stream) noexcept {
    RETURN_IF_FAILED(CreateMemoryStream(stream));
    RETURN_IF_FAILED(stream.objects->SaveObject(object));
    return Rewind(*stream.memory);
}

}  // namespace

HRESULT HKClone::Clone(IClone** clone) noexcept {
    // Hosts written for the old library test a null out for E_INVALIDARG, not E_POINTER.
    if (!clone) return E_INVALIDARG;
    *clone = nullptr;
    if (!Query<IPersistStream>(AsUnknown())) return E_FAIL;

    MemoryObjectStream stream;
    RETURN_IF_FAILED(SaveToMemory(AsUnknown(), stream));
    ComPtr<IClone> loaded;
    RETURN_IF_FAILED(LoadObject(loaded, *stream.objects));
    return loaded.CopyTo(clone);
}

HRESULT HKClone::Assign(IClone* source) noexcept {
    if (!source) return E_INVALIDARG;
    const auto self = Query<IPersistStream>(AsUnknown());
    if (!self) return E_FAIL;

    MemoryObjectStream stream;
    RETURN_IF_FAILED(SaveToMemory(source, stream));
    CLSID sourceClass{};
    CLSID ownClass{};
    LONG referenceNumber = 0;
    RETURN_IF_FAILED(ReadFields(*stream.memory, sourceClass));
    RETURN_IF_FAILED(self->GetClassID(&ownClass));
    if (sourceClass != ownClass) return E_FAIL;
    RETURN_IF_FAILED(ReadFields(*stream.memory, referenceNumber));
    RETURN_IF_FAILED(self->Load(stream.objects.get()));
    return S_OK;
}

HRESULT HKClone::IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept {
    RETURN_IF_NULL(equal);
    // Callers rely on an object that cannot be saved being merely unequal.
    MemoryObjectStream ours;
    MemoryObjectStream theirs;
    HRESULT saved = other ? SaveToMemory(AsUnknown(), ours) : E_FAIL;
    if (SUCCEEDED(saved)) saved = SaveToMemory(other, theirs);
    CopyOut(SUCCEEDED(saved) && BytesOf(*ours.memory) == BytesOf(*theirs.memory), equal);
    return OnlyOutOfMemory(saved);
}

HRESULT HKClone::IsIdentical(IClone* other, VARIANT_BOOL* identical) noexcept {
    RETURN_IF_FAILED(CopyOut(IsSameObject(AsUnknown(), other), identical));
    // Hosts branch on the result alone, so different objects answer S_FALSE (the vector answers S_OK).
    return *identical ? S_OK : S_FALSE;
}

}  // namespace vemo
