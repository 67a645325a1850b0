#include "transport/connection/cache_request.h"

#include "hubkit/stream_io.h"
#include "platform/crypto/crypto.h"
#include "transport/http/header_lines.h"
#include "transport/tokens/token_cache.h"

namespace vemo {
namespace {

/// Empty for a connection that says nothing about who it is.
std::string IdentityDigest(const ConnectionState& state) {
    // The set is what the next token is made from; HTTP authentication may hold what an earlier set said.
    Credentials credentials;
    GetCredentials(state.Properties(), credentials);
    const http::Credentials& httpAuth = state.connection->settings.httpAuth;
    String secretLines;
    for (const String& line : state.connection->headers.Lines()) {
        if (IsSecretHeader(HeaderName(line))) secretLines.append(line).append(u"\n");
    }

    const String httpUser = ToUtf16(httpAuth.user);
    const String httpPassword = ToUtf16(httpAuth.password);
    const std::initializer_list<StringView> fields{credentials.user,      credentials.password, httpUser,
                                                   httpPassword,          state.externalToken,  state.site.key,
                                                   state.site.secret,     state.portalUrl,      state.oauthConnName,
                                                   state.oauthTokenScope, secretLines};
    return std::ranges::all_of(fields, &StringView::empty) ? std::string() : DigestOfFields(fields);
}

void AppendField(std::string& key, std::string_view field) {
    key.append(std::to_string(field.size())).append(1, ':').append(field);
}

}  // namespace

CacheRequest::CacheRequest(const ConnectionState& state, StringView url, IMemoryBlobStream* postBody) : m_state(state) {
    constexpr std::size_t kRoomForTheRest = 128;
    m_fields.reserve(url.size() + kRoomForTheRest);
    m_fields += static_cast<char>(state.securityMode);
    AppendField(m_fields, ToUtf8(url));
    AppendField(m_fields, ToUtf8(state.customParameters));
    AppendField(m_fields, postBody ? crypto::Sha256(BytesOf(*postBody)) : "GET");
    AppendField(m_fields, IdentityDigest(state));

    // What came from an unverified server must not reach a connection that would have refused it.
    const http::Route& route = state.connection->settings.route;
    m_fields += static_cast<char>(route.verifyPeer);
    m_fields += static_cast<char>(route.checksRevocation);
    AppendField(m_fields, route.caPath);
    for (const std::string& accepted : route.acceptedUrls) AppendField(m_fields, accepted);
}

std::string CacheRequest::BuildCacheKey() const { return m_fields + std::to_string(m_state.connection->CookieJarId()); }

HttpResponseMemoryCache::Shared CacheRequest::CacheLookup() const {
    if (!m_state.refreshesCache) return GetHttpResponseMemoryCache().Find(BuildCacheKey());
    GetHttpResponseMemoryCache().Remove(BuildCacheKey());
    return nullptr;
}

void CacheRequest::CacheInsert(const HttpAnswer& answer, IStream* body) const try {
    const auto memory = Query<IMemoryBlobStream>(body);
    if (!m_state.storesInCache || !memory || BytesOf(*memory).empty() || answer.status == HttpStatus::kPartialContent)
        return;
    GetHttpResponseMemoryCache().Insert(BuildCacheKey(),
                                        std::make_shared<CachedResponse>(answer, std::string(BytesOf(*memory))));
} catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch): the caller still has its answer
}

bool IsCacheableRequest(const ConnectionState& state, LONG method, IStream* body) {
    return state.useInMemoryCache && (method == vemoHttpGet || (method == vemoHttpPost && body)) &&
           !state.connection->headers.HasRange();
}

}  // namespace vemo
