#include "module/class_names.h"
#include "module/unknown.h"
#include "platform/object_model/activation.h"
#include "server/object_map.h"
#include "vemo/module.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/server.h"

namespace vemo {
namespace {

HRESULT CreateOwnClass(REFCLSID clsid, IUnknown* outer, REFIID iid, void** out) noexcept {
    const ObjectMapEntry* entry = FindClass(clsid);
    return entry ? entry->factory->CreateInstance(outer, iid, out) : CLASS_E_CLASSNOTAVAILABLE;
}

const char16_t* NameOfOwnClass(REFCLSID clsid) noexcept {
    const ObjectMapEntry* entry = FindClass(clsid);
    return entry ? entry->name : nullptr;
}

[[gnu::constructor]] void AttachToProcess() {
    RegisteredNameOf = NameOfOwnClass;
    SetLibraryClasses(CreateOwnClass);
}

[[gnu::destructor]] void DetachFromProcess() { SetLibraryClasses(nullptr); }

}  // namespace

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept {
    RETURN_IF_NULL(out);
    const ObjectMapEntry* entry = FindClass(clsid);
    // Hosts that try several servers in turn keep what the out held when this one lacks the class.
    return entry ? entry->factory->QueryInterface(iid, out) : CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllCanUnloadNow() noexcept {
    // One singleton may be all that holds another, so go round until nothing more comes free.
    for (LONGLONG before = INT64_MAX, now = 0; (now = ModuleLockCount.Value()) < before; before = now) {
        for (const ObjectMapEntry& entry : ObjectMap()) {
            if (const auto singleton = Query<ISingleton>(entry.factory)) singleton->ReleaseThreadInstance();
        }
    }
    return ModuleLockCount.Value() > 0 ? S_FALSE : S_OK;
}

// Both do nothing: installers call them on every library they copy, and ours registers only through
// `vemoDllRegisterServer`, which writes to the user's own home.
HRESULT DllRegisterServer() noexcept { return S_OK; }

HRESULT DllUnregisterServer() noexcept { return S_OK; }

}  // namespace vemo
