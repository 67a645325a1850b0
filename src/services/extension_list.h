#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "vemo/platform/com_ptr.h"
#include "vemo/services.h"

namespace vemo {

/// The loaded extensions or devices of a manager, in the order of loading. Any call into one of them may come back
/// and change the list, so no position is held across such a call.
class ExtensionList {
public:
    struct Entry {
        CLSID clsid;
        ComPtr<IExtension> object;
    };

    /// What a key of the find operations asks for: a class, a name, or with a text either.
    struct Wanted {
        CLSID clsid{};
        std::u16string_view name;
    };

    static HRESULT ReadKey(const VARIANT& key, Wanted& wanted) noexcept;

    bool IsEmpty() const noexcept { return m_entries.empty(); }
    LONG Count() const noexcept { return static_cast<LONG>(m_entries.size()); }
    HRESULT GetObject(LONG index, IExtension** object) const noexcept;
    HRESULT GetClass(LONG index, IUID** clsid) const noexcept;

    ComPtr<IExtension> Find(const Wanted& wanted) const noexcept;
    /// The entry of the same object behind any of its interfaces; one without an object when there is none.
    Entry EntryOf(IUnknown* object) const noexcept;
    bool Contains(REFCLSID clsid) const noexcept;

    void Append(Entry entry) { m_entries.push_back(std::move(entry)); }
    void Remove(const Entry& entry) noexcept;

    /// Appends an object of each class that can be created.
    void CreateAll(const std::vector<CLSID>& classes);
    /// Calls `start` for each entry, and removes those for which it fails.
    void StartAll(const std::function<HRESULT(const Entry&)>& start);
    /// Shuts each one down and releases it, in order.
    void ShutdownAll() noexcept;
    /// Forgets the objects without releasing them.
    void Abandon() noexcept;

private:
    /// A shutdown removes each entry from the front before the next is shut down.
    std::deque<Entry> m_entries;
    bool m_shuttingDown = false;
};

}  // namespace vemo
