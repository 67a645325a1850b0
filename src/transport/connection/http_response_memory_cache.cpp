#include "transport/connection/http_response_memory_cache.h"

#include "hubkit/base_library/event_log.h"
#include "hubkit/format.h"

namespace vemo {
namespace {

/// What the allocator keeps beside each block that it hands out.
constexpr std::size_t kBlockHeader = 2 * sizeof(void*);
/// A node of a hash table holds the next node, the hash and the value, and has a bucket.
template <class Value>
constexpr std::size_t kHashNodeBytes = 3 * sizeof(void*) + sizeof(Value) + kBlockHeader;

}  // namespace

std::size_t CachedResponse::TextBytes() const noexcept {
    std::size_t bytes = body.size() + (answer.description.size() + answer.headers.size()) * sizeof(char16_t);
    bytes += vary.size() * sizeof(std::string);
    for (const std::string& name : vary) bytes += name.size();
    return bytes;
}

HttpResponseMemoryCache::Shared HttpResponseMemoryCache::Find(const std::string& key) {
    Shard& shard = ShardOf(key);
    const std::scoped_lock lock(shard.mutex);
    const auto found = shard.index.find(key);
    if (found == shard.index.end()) return nullptr;
    shard.entries.splice(shard.entries.end(), shard.entries, found->second);
    found->second->lastUse = Clock::now();
    return found->second->response;
}

void HttpResponseMemoryCache::Insert(const std::string& key, ULONGLONG cookieJar, Shared response) {
    Entries added{{key, cookieJar, std::move(response), Clock::now(), 0}};
    added.front().charge = ChargeOf(added.front());
    {
        Shard& shard = ShardOf(key);
        const std::scoped_lock lock(shard.mutex);
        if (const auto old = shard.index.find(key); old != shard.index.end()) Erase(shard, old->second);
        Link(shard, added);
    }
    if (const std::size_t total = m_totalSize; total > kSizeLimit) {
        Purge();
        if (EventLog::IsEnabled())
            EventLog::Write(EventLog::Type::Warning, Format("In memory HTTP cache size exceeded : {}", total >> 20));
    }
}

void HttpResponseMemoryCache::Remove(const std::string& key) {
    Shard& shard = ShardOf(key);
    const std::scoped_lock lock(shard.mutex);
    if (const auto found = shard.index.find(key); found != shard.index.end()) Erase(shard, found->second);
}

// A jar's entries lie in any shard, so its end visits them all; a jar that never reached the cache is in none.
void HttpResponseMemoryCache::RemoveCookieJar(ULONGLONG cookieJar) {
    if (cookieJar == 0) return;
    for (Shard& shard : m_shards) {
        const std::scoped_lock lock(shard.mutex);
        const auto keys = shard.keysOfJar.extract(cookieJar);
        if (keys.empty()) continue;
        for (const std::string_view key : keys.mapped()) {
            if (const auto found = shard.index.find(key); found != shard.index.end()) Erase(shard, found->second);
        }
    }
}

std::size_t HttpResponseMemoryCache::ChargeOf(const CacheEntry& entry) noexcept {
    constexpr std::size_t kListNode = 2 * sizeof(void*) + sizeof(CacheEntry) + kBlockHeader;
    constexpr std::size_t kIndexNode = kHashNodeBytes<std::pair<const std::string_view, Entries::iterator>>;
    constexpr std::size_t kJarNode = kHashNodeBytes<std::string_view>;
    // The answer and its two counts share a block.
    constexpr std::size_t kAnswerBlock = 3 * sizeof(void*) + sizeof(CachedResponse) + kBlockHeader;
    return kListNode + kIndexNode + kJarNode + kAnswerBlock + entry.key.size() + entry.response->TextBytes();
}

void HttpResponseMemoryCache::Link(Shard& shard, Entries& added) {
    const auto entry = added.begin();
    shard.entries.splice(shard.entries.end(), added);
    m_totalSize += entry->charge;
    try {
        shard.index.emplace(entry->key, entry);
        if (entry->cookieJar != 0) shard.keysOfJar[entry->cookieJar].insert(entry->key);
    } catch (const std::bad_alloc&) {
        Erase(shard, entry);  // It takes back as much as was done.
        throw;
    }
}

void HttpResponseMemoryCache::Erase(Shard& shard, Entries::iterator entry) noexcept {
    m_totalSize -= entry->charge;
    shard.index.erase(entry->key);
    if (const auto jar = shard.keysOfJar.find(entry->cookieJar); jar != shard.keysOfJar.end()) {
        jar->second.erase(entry->key);
        if (jar->second.empty()) shard.keysOfJar.erase(jar);
    }
    shard.entries.erase(entry);
}

// The oldest entry of all is the first of some shard, so nothing is sorted, and the inserting thread can afford it.
void HttpResponseMemoryCache::Purge() {
    const std::scoped_lock purging(m_purgeMutex);
    while (m_totalSize > kSizeLimit) {
        Shard* oldest = nullptr;
        auto oldestUse = Clock::time_point::max();
        for (Shard& shard : m_shards) {
            const std::scoped_lock lock(shard.mutex);
            if (shard.entries.empty() || shard.entries.front().lastUse >= oldestUse) continue;
            oldest = &shard;
            oldestUse = shard.entries.front().lastUse;
        }
        if (!oldest) return;
        const std::scoped_lock lock(oldest->mutex);
        if (!oldest->entries.empty() && oldest->entries.front().lastUse == oldestUse)
            Erase(*oldest, oldest->entries.begin());
    }
}

HttpResponseMemoryCache& GetHttpResponseMemoryCache() {
    static HttpResponseMemoryCache cache;
    return cache;
}

}  // namespace vemo
