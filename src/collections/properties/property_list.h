#pragma once

#include <boost/unordered/unordered_flat_map.hpp>

#include <vector>

#include "platform/text/text.h"
#include "vemo/platform/variant.h"

namespace vemo {

struct PropertyEntry {
    BString name;
    Variant value;
};

/// Named values in order. A long list keeps an index of its names, unless two of them are equal, which only a stored
/// form can bring about.
class PropertyList {
public:
    std::size_t Count() const noexcept { return m_entries.size(); }
    const PropertyEntry& operator[](std::size_t index) const noexcept { return m_entries[index]; }

    /// Null when no name is equal. Of two equal names in a loaded set, `SetProperty` and `GetProperties` take the
    /// first, `GetProperty` and `RemoveProperty` the last: hosts that repair such documents depend on which is which.
    const Variant* FindFirst(StringView name) const noexcept { return ValueAt(PlaceOfFirst(name)); }
    const Variant* FindLast(StringView name) const noexcept { return ValueAt(PlaceOfLast(name)); }

    /// Gives the first pair of the name a copy of the value, or appends one. A failure changes nothing.
    HRESULT Set(StringView name, const VARIANT& value) noexcept;

    /// Appends without looking for an equal name.
    HRESULT Append(StringView name, Variant value) noexcept;

    /// Removes the last pair of the name, and moves the list's last pair into its place.
    bool Remove(StringView name) noexcept;
    void RemoveAll() noexcept;

private:
    static constexpr std::size_t kNowhere = SIZE_MAX;
    static constexpr std::size_t kLongestWithoutIndex = 32;

    struct NameHash {
        std::size_t operator()(StringView name) const noexcept;
    };
    struct NameEqual {
        bool operator()(StringView a, StringView b) const noexcept { return a == b || EqualsNoCase(a, b); }
    };

    const Variant* ValueAt(std::size_t place) const noexcept {
        return place == kNowhere ? nullptr : &m_entries[place].value;
    }
    std::size_t PlaceOfFirst(StringView name) const noexcept;
    std::size_t PlaceOfLast(StringView name) const noexcept;
    void ExtendIndex() noexcept;

    std::vector<PropertyEntry> m_entries;
    /// Empty or complete. Its keys view the entries' names, which stay where they are when the entries move.
    boost::unordered_flat_map<StringView, std::size_t, NameHash, NameEqual> m_index;
    bool m_hasDuplicates = false;
};

}  // namespace vemo
