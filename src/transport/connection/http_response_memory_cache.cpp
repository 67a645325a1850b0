#include "transport/connection/http_response_memory_cache.h"

#include "hubkit/base_library/event_log.h"
#include "hubkit/format.h"

namespace vemo {

HttpResponseMemoryCache::Shared HttpResponseMemoryCache::Find(const std::string& key) {
    Shard& shard = ShardOf(key);
    const std::scoped_lock lock(shard.mutex);
    const auto found = shard.index.find(key);
    if (found == shard.index.end()) return nullptr;
    shard.entries.splice(shard.entries.end(), shard.entries, found->second);
    found->second->lastUse = Clock::now();
    return found->second->response;
}

void HttpResponseMemoryCache::Insert(const std::string& key, Shared response) {
    const std::size_t size = response->body.size();
    Entries added{{key, std::move(response), Clock::now()}};
    {
        Shard& shard = ShardOf(key);
        const std::scoped_lock lock(shard.mutex);
        if (const auto old = shard.index.find(key); old != shard.index.end()) Erase(shard, old->second);
        shard.index.emplace(added.front().key, added.begin());
        shard.entries.splice(shard.entries.end(), added);
        m_totalSize += size;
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

void HttpResponseMemoryCache::Erase(Shard& shard, Entries::iterator entry) noexcept {
    m_totalSize -= entry->response->body.size();
    shard.index.erase(entry->key);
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
