// A table that keeps only the entries used last.
#pragma once

#include <list>
#include <unordered_map>
#include <utility>

namespace vemo {

/// Holds at most its limit of entries: putting one more drops the one used longest ago. Finding or putting an entry
/// counts as a use. It takes no lock; a table that threads share is guarded by its owner.
template <class Key, class Value>
class RecentlyUsed {
public:
    /// `limit` is at least 1.
    explicit RecentlyUsed(std::size_t limit) noexcept : m_limit(limit) {}

    /// Null when absent; valid until the next change.
    Value* Find(const Key& key) {
        const auto found = m_index.find(key);
        if (found == m_index.end()) return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return &found->second->second;
    }

    /// Takes the place of the value that `key` had.
    void Put(const Key& key, Value value) {
        if (Value* kept = Find(key)) {
            *kept = std::move(value);
            return;
        }
        if (m_entries.size() >= m_limit) Erase(m_entries.back().first);
        m_entries.emplace_front(key, std::move(value));
        try {
            m_index.emplace(key, m_entries.begin());
        } catch (...) {
            m_entries.pop_front();
            throw;
        }
    }

    void Erase(const Key& key) {
        const auto found = m_index.find(key);
        if (found == m_index.end()) return;
        m_entries.erase(found->second);
        m_index.erase(found);
    }

private:
    using Entries = std::list<std::pair<Key, Value>>;

    std::size_t m_limit;
    Entries m_entries;  ///< The one used last comes first.
    std::unordered_map<Key, typename Entries::iterator> m_index;
};

}  // namespace vemo
