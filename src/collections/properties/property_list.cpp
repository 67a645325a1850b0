#include "collections/properties/property_list.h"

namespace vemo {

std::size_t PropertyList::NameHash::operator()(StringView name) const noexcept {
    constexpr std::size_t kFnvBasis = 0xCBF29CE484222325;
    constexpr std::size_t kFnvPrime = 0x100000001B3;
    std::size_t hash = kFnvBasis;
    for (char16_t unit : name) hash = (hash ^ ToLower(unit)) * kFnvPrime;
    return hash;
}

HRESULT PropertyList::Set(StringView name, const VARIANT& value) noexcept {
    Variant copy;
    RETURN_IF_FAILED(copy.CopyFrom(value));  // A by-reference value stays a reference: hosts pass their own variables.
    const std::size_t place = PlaceOfFirst(name);
    if (place == kNowhere) return Append(name, std::move(copy));
    std::swap(m_entries[place].value, copy);
    return S_OK;
}

HRESULT PropertyList::Append(StringView name, Variant value) noexcept try {
    m_entries.push_back({BString(name), std::move(value)});
    if (!m_index.empty() || (Count() > kLongestWithoutIndex && !m_hasDuplicates)) ExtendIndex();
    return S_OK;
}
CATCH_RETURN

bool PropertyList::Remove(StringView name) noexcept {
    const std::size_t place = PlaceOfLast(name);
    if (place == kNowhere) return false;
    if (!m_index.empty()) {
        m_index.find(m_entries.back().name.view())->second = place;
        m_index.erase(name);
    }
    // The last pair fills the hole, so the order changes; hosts that list a set's names after a removal rely on it.
    // Destroyed last: releasing an object can call back into the list.
    const PropertyEntry removed = std::exchange(m_entries[place], std::move(m_entries.back()));
    m_entries.pop_back();
    return true;
}

void PropertyList::RemoveAll() noexcept {
    m_index.clear();
    m_hasDuplicates = false;
    std::vector<PropertyEntry>().swap(m_entries);
}

std::size_t PropertyList::PlaceOfFirst(StringView name) const noexcept {
    if (!m_index.empty()) return PlaceOfLast(name);
    for (std::size_t i = 0; i < Count(); ++i) {
        if (EqualsNoCase(m_entries[i].name.view(), name)) return i;
    }
    return kNowhere;
}

std::size_t PropertyList::PlaceOfLast(StringView name) const noexcept {
    if (!m_index.empty()) {
        const auto found = m_index.find(name);
        return found == m_index.end() ? kNowhere : found->second;
    }
    for (std::size_t i = Count(); i-- > 0;) {
        if (EqualsNoCase(m_entries[i].name.view(), name)) return i;
    }
    return kNowhere;
}

void PropertyList::ExtendIndex() noexcept try {
    for (std::size_t i = m_index.size(); i < Count() && !m_hasDuplicates; ++i) {
        m_hasDuplicates = !m_index.emplace(m_entries[i].name.view(), i).second;
    }
    if (m_hasDuplicates) m_index.clear();
} catch (const std::bad_alloc&) {
    m_index.clear();  // Scanning gives the same answers.
}

}  // namespace vemo
