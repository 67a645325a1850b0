#pragma once

#include <array>
#include <atomic>
#include <list>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "transport/http/http_connection.h"

namespace vemo {

/// An answer as plain data. It never changes, so any number of threads can copy from it.
struct CachedResponse {
    /// The bytes of its texts, which lie outside the object.
    std::size_t TextBytes() const noexcept;

    HttpAnswer answer;
    std::string body;
    /// When not empty, this is no answer but the names, in lower case, of the request headers by which the answers
    /// differ (the header Vary); each answer has a key of its own then.
    std::vector<std::string> vary;
};

/// The answers of a process by key, of which the least recently used go when the memory that they take passes a
/// bound. Each entry counts its key, its answer's texts and its nodes.
class HttpResponseMemoryCache {
public:
    using Shared = std::shared_ptr<const CachedResponse>;

    /// Null when there is none.
    Shared Find(const std::string& key);
    /// `cookieJar` is that of the connection whose key this is, or 0 for none.
    void Insert(const std::string& key, ULONGLONG cookieJar, Shared response);
    void Remove(const std::string& key);
    /// Drops the entries of a cookie jar, which no connection can be given once the jar's holder has ended.
    void RemoveCookieJar(ULONGLONG cookieJar);

private:
    using Clock = std::chrono::steady_clock;

    struct CacheEntry {
        std::string key;
        ULONGLONG cookieJar;
        Shared response;
        Clock::time_point lastUse;
        std::size_t charge;  ///< What it counts against the bound.
    };
    using Entries = std::list<CacheEntry>;

    /// Each has a lock, and a cache line, of its own.
    struct alignas(64) Shard {
        std::mutex mutex;
        Entries entries;  ///< The least recently used first.
        std::unordered_map<std::string_view, Entries::iterator> index;
        std::unordered_map<ULONGLONG, std::unordered_set<std::string_view>> keysOfJar;
    };

    static constexpr std::size_t kSizeLimit = 256 << 20;
    static constexpr std::size_t kShardCount = 64;

    Shard& ShardOf(const std::string& key) noexcept { return m_shards[std::hash<std::string>()(key) % kShardCount]; }
    static std::size_t ChargeOf(const CacheEntry& entry) noexcept;
    /// The caller holds the shard's lock, for these two. Once linked, the entry counts against the bound.
    void Link(Shard& shard, Entries& added);
    void Erase(Shard& shard, Entries::iterator entry) noexcept;
    void Purge();

    std::array<Shard, kShardCount> m_shards;
    std::atomic<std::size_t> m_totalSize = 0;
    std::mutex m_purgeMutex;
};

HttpResponseMemoryCache& GetHttpResponseMemoryCache();

}  // namespace vemo
