#include "module/category_registration.h"
#include "module/class_names.h"
#include "platform/registry/reg_key.h"
#include "platform/system/places.h"
#include "server/object_map.h"
#include "vemo/platform/categories.h"
#include "vemo/server.h"

namespace vemo {
namespace {

constexpr GUID kTypeLibrary = "{746C1211-1F7C-4986-8BDA-8B1930EAB931}"_guid;

/// Removes a class's keys, and its programmatic identifiers under whatever prefix they were registered.
bool RemoveClassRegistration(const ObjectMapEntry& entry) {
    const String classKey = ClassKeyPath(entry.clsid);
    const auto registered = RegKey::Open(HKEY_CLASSES_ROOT, classKey + u"\\ProgID").ReadString(u"");
    const std::size_t dot = registered ? registered->find(u'.') : String::npos;
    if (dot == String::npos) return true;

    const String progId = registered->substr(0, dot + 1) + entry.name;
    return DeleteRegKeyTree(HKEY_CLASSES_ROOT, classKey) && DeleteRegKeyTree(HKEY_CLASSES_ROOT, progId) &&
           DeleteRegKeyTree(HKEY_CLASSES_ROOT, progId + String(kProgIdVersion));
}

bool WriteClassKeys(const ObjectMapEntry& entry) {
    const String server = ToUtf16(ModulePathOf(&kTypeLibrary));
    const String classKey = ClassKeyPath(entry.clsid);
    const String clsid = GuidText(entry.clsid);
    const String progId = String(kProgIdPrefix) + entry.name;
    const String versioned = progId + String(kProgIdVersion);
    const struct {
        String key;
        StringView name;
        String text;
    } values[] = {
        {classKey, u"", progId},
        {classKey + u"\\InprocServer32", u"", server},
        {classKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
        {progId, u"", progId},
        {progId + u"\\CLSID", u"", clsid},
        {progId + u"\\CurVer", u"", versioned},
        {versioned, u"", progId},
        {versioned + u"\\CLSID", u"", clsid},
        {classKey + u"\\VersionIndependentProgID", u"", progId},
        {classKey + u"\\ProgID", u"", versioned},
        {classKey + u"\\TypeLib", u"", GuidText(kTypeLibrary)},
    };
    return !server.empty() && std::ranges::all_of(values, [](const auto& value) {
        return RegKey::Create(HKEY_CLASSES_ROOT, value.key).WriteString(value.name, value.text);
    });
}

HRESULT RegisterClass(const ObjectMapEntry& entry) {
    RemoveClassRegistration(entry);
    if (!WriteClassKeys(entry) || FAILED(RegisterClassImplCategory(entry.clsid, CATID_Programmable)))
        return SELFREG_E_CLASS;
    return entry.category && FAILED(RegisterClassImplCategory(entry.clsid, *entry.category)) ? E_FAIL : S_OK;
}

HRESULT UnregisterClass(const ObjectMapEntry& entry) {
    if (entry.category && FAILED(UnregisterClassImplCategory(entry.clsid, *entry.category))) return E_FAIL;
    return RemoveClassRegistration(entry) ? S_OK : SELFREG_E_CLASS;
}

/// Stops at the first failure, and keeps what was done until then: installers report the first class that failed
/// and run the whole registration again once it is mended.
HRESULT ForEachClass(HRESULT (*change)(const ObjectMapEntry&)) noexcept try {
    RegistryBatch batch;
    HRESULT result = S_OK;
    for (const ObjectMapEntry& entry : ObjectMap()) {
        result = change(entry);
        if (FAILED(result)) break;
    }
    return batch.Commit() || FAILED(result) ? result : SELFREG_E_CLASS;
}
CATCH_RETURN

}  // namespace

HRESULT vemoDllRegisterServer() noexcept { return ForEachClass(RegisterClass); }

HRESULT vemoDllUnregisterServer() noexcept { return ForEachClass(UnregisterClass); }

}  // namespace vemo
