#include "services/name_factory.h"

#include "hubkit/category_mgr.h"
#include "hubkit/safe_array.h"
#include "hubkit/stream_io.h"
#include "module/simple_enumerator.h"

namespace vemo {

HRESULT NameFactory::Find(BSTR nameString, IEnumName** names) noexcept try {
    RETURN_IF_NULL(nameString && names);
    *names = nullptr;
    CategoryMgr classes(NameClassCategory);
    while (const auto creator = classes.CreateNext<INameCreator>()) {
        VARIANT_BOOL can = VARIANT_FALSE;
        creator->CanCreate(nameString, &can);
        const HRESULT result = can ? creator->Create(nameString, names) : S_FALSE;
        if (*names) return result;
    }
    return S_FALSE;
}
CATCH_RETURN

HRESULT NameFactory::PackageNames(IEnumName* names, VARIANT* bytes) noexcept {
    RETURN_IF_NULL(names && bytes);
    VariantInit(bytes);
    ComPtr<IMemoryBlobStream> stream;
    RETURN_IF_FAILED(CreateInstanceAs(stream, CLSID_MemoryBlobStream));
    names->Reset();
    for (ComPtr<IName> name; names->Next(name.put()) == S_OK;)
        RETURN_IF_FAILED(SaveObject(name.get(), *stream, kKeepDirty));
    return Query<IMemoryBlobStreamVariant>(stream)->ExportToVariant(bytes);
}

HRESULT NameFactory::UnpackageNames(VARIANT* bytes, IEnumName** names) noexcept try {
    RETURN_IF_NULL(bytes && names);
    *names = nullptr;
    const SafeArray array(*bytes);
    if (bytes->vt != (VT_ARRAY | VT_UI1) || !array) return E_FAIL;
    const auto packed = array.Elements<BYTE>();
    ComPtr<IMemoryBlobStream> stream;
    RETURN_IF_FAILED(CreateInstanceAs(stream, CLSID_MemoryBlobStream));
    RETURN_IF_FAILED(stream->AttachToMemory(packed.data(), static_cast<ULONG>(packed.size()), false));

    // The package has no count: it ends, without a failure, where a name cannot be read, so hosts keep the names
    // before a damaged one.
    std::vector<ComPtr<IName>> found;
    HRESULT result = S_OK;
    for (ComPtr<IName> name; SUCCEEDED(result = LoadObject(name, *stream));) {
        if (name) found.push_back(name);
    }
    return result == E_OUTOFMEMORY ? result : Make<SimpleEnumerator<IEnumName, IName>>(std::move(found)).CopyTo(names);
}
CATCH_RETURN

}  // namespace vemo
