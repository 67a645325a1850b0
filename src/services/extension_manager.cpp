#include "services/extension_manager.h"

#include <array>

#include "hubkit/uid_value.h"
#include "platform/object_model/categories.h"

namespace vemo {
namespace {

/// A retired extension's display name, and the ProgID of the class that now stands for it.
struct OldName {
    StringView name;
    StringView progId;
};

/// A deployment that has such names lists them here.
constexpr std::array<OldName, 0> kOldNames{};

CLSID ClassOfOldName(StringView name) {
    const auto* old = std::ranges::find_if(kOldNames, [&](const OldName& row) { return EqualsNoCase(row.name, name); });
    ExtensionList::Wanted successor;
    if (old != kOldNames.end()) ExtensionList::ReadKey(Variant(old->progId), successor);
    return successor.clsid;
}

ComPtr<IJITExtensionEvents> ListenerIn(const VARIANT& initData) noexcept {
    return Query<IJITExtensionEvents>(ObjectOf(initData));
}

}  // namespace

HRESULT ExtensionManager::StartupExtensions(IUID* category, IUID* jitCategory, VARIANT* initData) noexcept try {
    if (!m_extensions.IsEmpty()) return E_UNEXPECTED;
    RETURN_IF_NULL(initData);
    CATID categoryId{};
    CATID jitCategoryId{};
    RETURN_IF_FAILED(GuidOf(category, categoryId));
    if (jitCategory) RETURN_IF_FAILED(GuidOf(jitCategory, jitCategoryId));
    std::vector<CLSID> classes = ClassesOfCategory(categoryId);
    RETURN_IF_FAILED(m_initData.CopyFrom(*initData));
    if (std::exchange(m_jitCategory, jitCategoryId) != jitCategoryId) m_jitClasses.clear();

    // All are created before the first starts, so that each can find the others. One that fails to start is left
    // out and the answer is still S_OK: hosts start whatever extensions are installed and go on without the broken.
    std::erase_if(classes, [&](REFCLSID clsid) { return WasStarted(clsid); });
    m_extensions.CreateAll(classes);
    m_extensions.StartAll([&](const ExtensionList::Entry& entry) {
        if (!WasStarted(entry.clsid)) RETURN_IF_FAILED(entry.object->Startup(initData));
        m_startedClasses.SetAt(entry.clsid, true);
        return S_OK;
    });
    return S_OK;
}
CATCH_RETURN

HRESULT ExtensionManager::ShutdownExtensions() noexcept {
    m_extensions.ShutdownAll();
    m_initData = {};
    return S_OK;
}

HRESULT ExtensionManager::Load(REFCLSID clsid, VARIANT& initData, ComPtr<IExtension>& loaded) {
    const ExtensionList::Entry entry{clsid, CreateInstanceAs<IExtension>(clsid)};
    if (!entry.object) return E_FAIL;
    // Once per manager, also after an unload: extensions that set up their session in `Startup` rely on it.
    if (WasStarted(clsid)) return S_OK;

    m_extensions.Append(entry);
    if (const HRESULT result = entry.object->Startup(&initData); FAILED(result)) {
        m_extensions.Remove(entry);
        return result;
    }
    if (const auto listener = ListenerIn(initData)) listener->ExtensionLoaded(entry.object.get(), &entry.clsid);
    m_startedClasses.SetAt(clsid, true);
    loaded = entry.object;
    return S_OK;
}

HRESULT ExtensionManager::AddExtension(IUID* clsid, VARIANT* initData) noexcept try {
    RETURN_IF_NULL(initData);
    CLSID id{};
    RETURN_IF_FAILED(GuidOf(clsid, id));
    ComPtr<IExtension> extension;
    FindExtension(Variant(clsid), extension.put());
    return extension ? S_OK : Load(id, *initData, extension);
}
CATCH_RETURN

HRESULT ExtensionManager::FindExtension(VARIANT key, IExtension** extension) noexcept try {
    RETURN_IF_NULL(extension);
    *extension = nullptr;
    ExtensionList::Wanted wanted;
    RETURN_IF_FAILED(ExtensionList::ReadKey(key, wanted));

    ComPtr<IExtension> found = m_extensions.Find(wanted);
    if (!found && m_jitCategory != GUID_NULL) {
        const CLSID clsid = wanted.clsid != GUID_NULL ? wanted.clsid : ClassOfOldName(wanted.name);
        if (clsid != GUID_NULL && std::ranges::count(ClassesOfCategory(m_jitCategory), clsid) > 0)
            Load(clsid, m_initData, found);
    }
    return found ? found.CopyTo(extension) : S_FALSE;
}
CATCH_RETURN

HRESULT ExtensionManager::get_JITExtensionCount(LONG* count) noexcept try {
    RETURN_IF_NULL(count);
    if (m_jitClasses.empty() && m_jitCategory != GUID_NULL) m_jitClasses = ClassesOfCategory(m_jitCategory);
    return CopyOut(m_jitClasses.size(), count);
}
CATCH_RETURN

HRESULT ExtensionManager::get_JITExtensionCLSID(LONG index, IUID** clsid) noexcept {
    RETURN_IF_NULL(clsid);
    LONG count = 0;
    RETURN_IF_FAILED(get_JITExtensionCount(&count));
    return index < 0 || index >= count ? E_INVALIDARG : CreateUid(m_jitClasses[index], clsid);
}

HRESULT ExtensionManager::IsLoaded(IUID* clsid, VARIANT_BOOL* loaded) noexcept {
    RETURN_IF_NULL(loaded);
    CLSID id{};
    RETURN_IF_FAILED(GuidOf(clsid, id));
    *loaded = ToVariantBool(m_extensions.Contains(id));
    return *loaded ? S_OK : S_FALSE;
}

HRESULT ExtensionManager::UnloadExtension(IUnknown* extension) noexcept {
    RETURN_IF_NULL(extension);
    const ExtensionList::Entry entry = m_extensions.EntryOf(extension);
    if (!entry.object) return E_INVALIDARG;
    // No `Shutdown`: hosts that unload an extension have ended it themselves.
    if (const auto listener = ListenerIn(m_initData)) listener->ExtensionUnloaded(extension, &entry.clsid);
    m_extensions.Remove(entry);
    return S_OK;
}

HRESULT ExtensionManager::InsertExtension(IUID* clsid, IExtension* extension) noexcept try {
    RETURN_IF_NULL(extension);
    CLSID id{};
    RETURN_IF_FAILED(GuidOf(clsid, id));
    m_extensions.Append({id, extension});
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
