#pragma once

#include "transport/connection/connection_state.h"
#include "transport/connection/http_response_memory_cache.h"

namespace vemo {

/// One request's place in the response cache. Requests share it only when method, URL, custom parameters, body,
/// identity and trust in certificates are the same, and the request headers that the answer names in Vary. The token
/// is no part of the identity, so that hits outlast its renewal. A cookie may stand for a user, so a connection that
/// was given one shares with no other.
class CacheRequest {
public:
    /// Reads the headers that are on the HTTP connection. `postBody` is null for a GET.
    CacheRequest(const ConnectionState& state, StringView url, IMemoryBlobStream* postBody);

    /// Null on a miss. Under flag B it always misses, and the entry is never served again.
    HttpResponseMemoryCache::Shared CacheLookup() const;

    /// Stores a copy under flag A, unless the body is missing, empty or a range, or the answer may not be kept by a
    /// cache that many users share (RFC 9111: "no-store", "private", "Vary: *").
    void CacheInsert(const HttpAnswer& answer, IStream* body) const;

private:
    /// The answer may bring the first cookie, so the key can change between lookup and insertion.
    std::string BuildCacheKey() const;
    /// What the request has for the headers of these names.
    std::string VaryKey(const std::vector<std::string>& names) const;

    const ConnectionState& m_state;
    std::string m_fields;
    std::vector<String> m_headerLines;
    bool m_acceptsCompression;
};

/// Whether the answer to a request that is on its way may come from the cache and go into it.
bool IsCacheableRequest(const ConnectionState& state, LONG method, IStream* body);

}  // namespace vemo
