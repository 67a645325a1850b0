/*
 * Creates objects by class identifier, asking one source after another until one knows the class.
 * `CoCreateInstance` asks the library's class source first, and only CLASS_E_CLASSNOTAVAILABLE
 * leads on to `CreateOutsideClass`. That goes through the category registrar, the script engines,
 * the class objects that the host has registered and at last the module named in the registry. The
 * host's table is shared by all threads under a lock, which is not held while a factory creates an
 * object.
 */
#include "platform/object_model/activation.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/registry/reg_key.h"
#include "platform/scripting/active_scripting.h"
#include "platform/system/places.h"
#include "vemo/platform/bstring.h"
#include "vemo/platform/categories.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/memory.h"

namespace vemo {
namespace {

// Initialised as a constant, before any dynamic initialisation runs, so a source that is set early
// is not overwritten.
constinit std::atomic<ClassSource> libraryClasses{nullptr};

/// The class objects that the host offers.
class ClassObjectTable {
public:
    static ClassObjectTable& Instance() {
        static auto& table =
            *new ClassObjectTable;  // Never destroyed: its objects may belong to modules that are gone.
        return table;
    }

    DWORD Add(REFCLSID clsid, ComPtr<IClassFactory> factory) {
        const std::scoped_lock lock(m_mutex);
        // The first cookie is 1, and a removed entry's number is not given to the next one. A
        // class may be added twice: `Find` then gives the earlier entry that is left.
        m_entries.push_back({++m_lastCookie, clsid, std::move(factory)});
        return m_lastCookie;
    }

    ComPtr<IClassFactory> Remove(DWORD cookie) {
        const std::scoped_lock lock(m_mutex);
        const auto entry = std::ranges::find(m_entries, cookie, &Entry::cookie);
        if (entry == m_entries.end()) return nullptr;
        // The factory is moved out so that the caller drops it after the lock is released. Its
        // last release may run code that comes back to this table, which would deadlock under the
        // lock.
        ComPtr<IClassFactory> factory = std::move(entry->factory);
        m_entries.erase(entry);
        return factory;
    }

    ComPtr<IClassFactory> Find(REFCLSID clsid) {
        const std::scoped_lock lock(m_mutex);
        const auto entry = std::ranges::find(m_entries, clsid, &Entry::clsid);
        // The caller gets a reference of its own, so the factory outlives a `Remove` on another
        // thread.
        return entry == m_entries.end() ? nullptr : entry->factory;
    }

private:
    struct Entry {
        DWORD cookie;
        CLSID clsid;
        ComPtr<IClassFactory> factory;
    };

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    DWORD m_lastCookie = 0;
};

/// A module that is loaded for one of its classes stays for the life of the process.
HRESULT LoadClassObject(const std::string& path, REFCLSID clsid, ComPtr<IClassFactory>& factory) noexcept {
    // RTLD_NOW makes an unresolved symbol fail here rather than in a later call, and RTLD_LOCAL
    // keeps the module's symbols out of the lookups of others.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module ? dlsym(module, "DllGetClassObject") : nullptr;
    if (!entry) return CO_E_DLLNOTFOUND;
    return reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(entry)(clsid, IClassFactory::kIID,
                                                                          factory.put_void());
}

/// Loads the library for a host that has not done so itself.
ClassSource LoadLibraryClasses() {
    // The handle is not needed: the load counts for its side effect, a call of
    // `SetLibraryClasses`. Without that the source stays null, and `CoCreateInstance` goes on to
    // the outside classes.
    dlopen((LibraryFolder() + "/libvemoSystem.so.1").c_str(), RTLD_NOW | RTLD_LOCAL);
    return libraryClasses;
}

HRESULT CreateOutsideClass(REFCLSID clsid, IUnknown* outer, REFIID iid, void** out) {
    if (clsid == CLSID_StdComponentCategoriesMgr)
        return outer ? CLASS_E_NOAGGREGATION : CreateCategoryRegistrar(iid, out);

    ComPtr<IClassFactory> factory;
    // The results for the two engines are ignored on purpose of the search: while the factory is
    // null, the host's table and then the registry are tried.
    if (clsid == CLSID_VBScript) LoadClassObject(EnginePath("VBScript"), clsid, factory);
    if (clsid == CLSID_JScript) LoadClassObject(EnginePath("JScript"), clsid, factory);
    if (!factory) factory = ClassObjectTable::Instance().Find(clsid);
    if (!factory) {
        const auto server = RegKey::Open(HKEY_CLASSES_ROOT, ClassKeyPath(clsid) + u"\\InprocServer32").ReadString(u"");
        if (!server || server->empty()) return REGDB_E_CLASSNOTREG;
        RETURN_IF_FAILED(LoadClassObject(ToUtf8(*server), clsid, factory));
    }
    return factory->CreateInstance(outer, iid, out);
}

}  // namespace

void SetLibraryClasses(ClassSource source) noexcept { libraryClasses = source; }

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** out) noexcept try {
    RETURN_IF_NULL(out);
    *out = nullptr;
    // Acquire pairs with the store in `SetLibraryClasses`, so what the library wrote before it is
    // visible to this thread.
    ClassSource source = libraryClasses.load(std::memory_order_acquire);
    if (!source) source = LoadLibraryClasses();
    const HRESULT result = source ? source(clsid, outer, iid, out) : CLASS_E_CLASSNOTAVAILABLE;
    // Any other failure is final. If the library knows the class but not the interface, no other
    // source is asked.
    return result == CLASS_E_CLASSNOTAVAILABLE ? CreateOutsideClass(clsid, outer, iid, out) : result;
}
CATCH_RETURN

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD, DWORD, DWORD* cookie) noexcept try {
    auto classFactory = Query<IClassFactory>(factory);
    if (!classFactory || !cookie) return E_INVALIDARG;
    *cookie = ClassObjectTable::Instance().Add(clsid, std::move(classFactory));
    return S_OK;
}
CATCH_RETURN

HRESULT CoRevokeClassObject(DWORD cookie) noexcept try {
    // A cookie that is unknown or already revoked gives E_INVALIDARG.
    return ClassObjectTable::Instance().Remove(cookie) ? S_OK : E_INVALIDARG;
}
CATCH_RETURN

HRESULT ProgIDFromCLSID(REFCLSID clsid, char16_t** progId) noexcept try {
    if (!progId) return E_INVALIDARG;
    *progId = nullptr;
    const auto text = RegKey::Open(HKEY_CLASSES_ROOT, ClassKeyPath(clsid) + u"\\ProgID").ReadString(u"");
    if (!text) return REGDB_E_CLASSNOTREG;
    *progId = static_cast<char16_t*>(CoTaskMemAlloc((text->size() + 1) * sizeof(char16_t)));
    if (!*progId) return E_OUTOFMEMORY;
    // The extra character is the terminating null. The caller owns the block and frees it with
    // `CoTaskMemFree`.
    std::copy_n(text->c_str(), text->size() + 1, *progId);
    return S_OK;
}
CATCH_RETURN

HRESULT CLSIDFromProgID(const char16_t* progId, CLSID* clsid) noexcept try {
    if (!progId || !clsid) return E_INVALIDARG;
    const auto text = RegKey::Open(HKEY_CLASSES_ROOT, String(progId) + u"\\CLSID").ReadString(u"");
    // A missing entry and a text that is no identifier end in the same answer, CO_E_CLASSSTRING.
    const auto found = text ? ParseGuid(StringView(*text)) : std::nullopt;
    return found ? CopyOut(*found, clsid) : CO_E_CLASSSTRING;
}
CATCH_RETURN

}  // namespace vemo
