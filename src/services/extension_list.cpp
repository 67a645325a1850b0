#include "services/extension_list.h"

#include <utility>

#include "hubkit/uid_value.h"
#include "platform/text/text.h"
#include "vemo/platform/variant.h"

namespace vemo {

HRESULT ExtensionList::ReadKey(const VARIANT& key, Wanted& wanted) noexcept {
    if (key.vt != VT_BSTR) return SUCCEEDED(GuidOf(ObjectOf(key), wanted.clsid)) ? S_OK : E_UNEXPECTED;
    wanted.name = ViewToNul(key.bstrVal);
    ComPtr<IUID> uid;
    RETURN_IF_FAILED(CreateInstanceAs(uid, CLSID_UID));
    const HRESULT result = uid->put_Value(key);
    if (result == E_OUTOFMEMORY) return result;
    return SUCCEEDED(result) ? GuidOf(uid.get(), wanted.clsid) : S_OK;
}

HRESULT ExtensionList::GetObject(LONG index, IExtension** object) const noexcept {
    RETURN_IF_NULL(object);
    return index < 0 || index >= Count() ? DISP_E_BADINDEX : m_entries[index].object.CopyTo(object);
}

HRESULT ExtensionList::GetClass(LONG index, IUID** clsid) const noexcept {
    RETURN_IF_NULL(clsid);
    return index < 0 || index >= Count() ? DISP_E_BADINDEX : CreateUid(m_entries[index].clsid, clsid);
}

ComPtr<IExtension> ExtensionList::Find(const Wanted& wanted) const noexcept {
    for (LONG i = 0; i < Count(); ++i) {
        const Entry entry = m_entries[i];
        if (wanted.clsid != GUID_NULL && wanted.clsid == entry.clsid) return entry.object;
        BString name;
        if (!wanted.name.empty()) entry.object->get_Name(name.put());
        if (!name.empty() && EqualsNoCase(ViewToNul(name), wanted.name)) return entry.object;
    }
    return nullptr;
}

ExtensionList::Entry ExtensionList::EntryOf(IUnknown* object) const noexcept {
    const auto found =
        std::ranges::find_if(m_entries, [&](const Entry& entry) { return IsSameObject(entry.object.get(), object); });
    return found == m_entries.end() ? Entry{} : *found;
}

bool ExtensionList::Contains(REFCLSID clsid) const noexcept {
    return std::ranges::find(m_entries, clsid, &Entry::clsid) != m_entries.end();
}

void ExtensionList::Remove(const Entry& entry) noexcept {
    // The caller's entry holds the object, so it cannot end while the list is being changed.
    const auto found = std::ranges::find(m_entries, entry.object, &Entry::object);
    if (found != m_entries.end()) m_entries.erase(found);
}

void ExtensionList::CreateAll(const std::vector<CLSID>& classes) {
    for (REFCLSID clsid : classes) {
        if (auto object = CreateInstanceAs<IExtension>(clsid)) Append({clsid, std::move(object)});
    }
}

void ExtensionList::StartAll(const std::function<HRESULT(const Entry&)>& start) {
    for (LONG i = 0; i < Count();) {
        const Entry entry = m_entries[i];
        if (FAILED(start(entry))) Remove(entry);
        if (i < Count() && m_entries[i].object == entry.object) ++i;
    }
}

void ExtensionList::ShutdownAll() noexcept {
    if (std::exchange(m_shuttingDown, true)) return;  // Asked for by one that is being shut down.
    while (!IsEmpty()) {
        const Entry entry = m_entries.front();
        entry.object->Shutdown();
        Remove(entry);
    }
    m_shuttingDown = false;
}

void ExtensionList::Abandon() noexcept {
    for (Entry& entry : m_entries) static_cast<void>(entry.object.detach());
    m_entries.clear();
}

}  // namespace vemo
