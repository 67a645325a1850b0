// The keyed table.
#pragma once

#include <boost/unordered/unordered_flat_map.hpp>

#include <bit>
#include <vector>

#include "platform/text/text.h"

namespace vemo {

/// The hash of a text that fixes the order of `Hash::InChainOrder`.
constexpr UINT HashProc(StringView text) noexcept {
    UINT hash = 0;
    for (char16_t unit : text) hash = hash * 33 + unit;
    return hash;
}

/// Finds texts (by `String` or `StringView`), numbers, pointers and GUIDs.
struct KeyHasher {
    using is_transparent = void;

    std::size_t operator()(StringView text) const noexcept { return std::hash<StringView>()(text); }
    std::size_t operator()(REFGUID guid) const noexcept {
        return std::hash<std::string_view>()({reinterpret_cast<const char*>(&guid), sizeof guid});
    }
    template <class Key>
    requires(std::is_scalar_v<Key> && !std::is_convertible_v<Key, StringView>) std::size_t operator()(
        Key key) const noexcept {
        return std::hash<Key>()(key);
    }
};

/// A table that grows as it fills. Its bucket count is only what callers see of it: a reported capacity, and the order
/// in which some classes list their texts. Adding a key moves the values; failing to throws `std::bad_alloc`.
template <class Key, class Value>
class Hash {
    using Table = boost::unordered_flat_map<Key, Value, KeyHasher, std::equal_to<>>;

public:
    using Entry = typename Table::value_type;
    static constexpr UINT kDefaultBucketCount = 17;

    std::size_t Count() const noexcept { return m_table.size(); }
    UINT BucketCount() const noexcept { return m_bucketCount; }
    void Resize(UINT bucketCount) noexcept { m_bucketCount = bucketCount; }

    /// Null when the key is absent.
    Value* Lookup(const auto& key) noexcept {
        const auto entry = m_table.find(key);
        return entry == m_table.end() ? nullptr : &entry->second;
    }
    const Value* Lookup(const auto& key) const noexcept { return const_cast<Hash&>(*this).Lookup(key); }

    /// True when the key was present and its value has been replaced.
    bool SetAt(Key key, Value value) { return !m_table.insert_or_assign(std::move(key), std::move(value)).second; }

    bool Remove(const auto& key) noexcept { return m_table.erase(key) != 0; }
    void RemoveAll() noexcept { m_table.clear(); }

    /// In no particular order.
    auto begin() const noexcept { return m_table.begin(); }
    auto end() const noexcept { return m_table.end(); }

    /// The entries of a table of texts by bucket, and within a bucket by `HashProc`.
    std::vector<const Entry*> InChainOrder() const {
        std::vector<const Entry*> entries;
        for (const Entry& entry : m_table) entries.push_back(&entry);
        std::ranges::sort(entries, {}, [this](const Entry* entry) {
            const UINT hash = HashProc(entry->first);
            return std::tuple(hash % m_bucketCount, hash, StringView(entry->first));
        });
        return entries;
    }

private:
    Table m_table;
    UINT m_bucketCount = kDefaultBucketCount;
};

}  // namespace vemo
