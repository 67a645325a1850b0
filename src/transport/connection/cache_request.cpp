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

/// The items of all headers of that name in a raw block, which are lists separated by commas.
std::vector<String> ListItems(StringView block, StringView name) {
    std::vector<String> items;
    for (StringView rest = block; !rest.empty();) {
        const StringView line = rest.substr(0, rest.find(u'\n'));
        rest.remove_prefix(std::min(line.size() + 1, rest.size()));
        if (line.find(u':') == line.npos || !EqualsNoCase(HeaderName(line), name)) continue;
        for (StringView value = HeaderValue(line);;) {
            const std::size_t comma = value.find(u',');
            if (const StringView item = Trim(value.substr(0, comma)); !item.empty()) items.emplace_back(item);
            if (comma == value.npos) break;
            value.remove_prefix(comma + 1);
        }
    }
    return items;
}

/// Whether a cache that serves many users may keep the answer.
bool MayBeShared(StringView headers) {
    for (const String& directive : ListItems(headers, u"Cache-Control")) {
        const StringView name = Trim(StringView(directive).substr(0, directive.find(u'=')));
        if (EqualsNoCase(name, u"no-store") || EqualsNoCase(name, u"private")) return false;
    }
    return true;
}

}  // namespace

CacheRequest::CacheRequest(const ConnectionState& state, StringView url, IMemoryBlobStream* postBody)
    : m_state(state),
      m_headerLines(state.connection->headers.Lines()),
      m_acceptsCompression(state.connection->settings.acceptCompression && !state.connection->headers.HasRange()) {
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

// A line break ends every primary key, and so sets the keys of the answers that vary apart from all of them.
std::string CacheRequest::VaryKey(const std::vector<std::string>& names) const {
    std::string key = "\n";
    for (const std::string& name : names) {
        String values;
        for (const String& line : m_headerLines) {
            if (EqualsNoCase(HeaderName(line), ToUtf16(name)))
                values.append(values.empty() ? u"" : u", ").append(HeaderValue(line));
        }
        // The engine adds this one.
        if (name == "accept-encoding" && values.empty() && m_acceptsCompression) values = u"gzip, deflate";
        // The send may put the referer of the connection's properties in place of the caller's, after the lookup.
        if (name == "referer") values.append(u"\n").append(m_state.referer);
        AppendField(key, name);
        AppendField(key, ToUtf8(values));
    }
    return key;
}

HttpResponseMemoryCache::Shared CacheRequest::CacheLookup() const {
    HttpResponseMemoryCache& cache = GetHttpResponseMemoryCache();
    const std::string key = BuildCacheKey();
    if (m_state.refreshesCache) {
        // Another caller's answer would bring the names back, and with them this answer.
        if (const auto found = cache.Find(key); found && !found->vary.empty()) cache.Remove(key + VaryKey(found->vary));
        cache.Remove(key);
        return nullptr;
    }
    auto found = cache.Find(key);
    if (!found || found->vary.empty()) return found;
    return cache.Find(key + VaryKey(found->vary));
}

void CacheRequest::CacheInsert(const HttpAnswer& answer, IStream* body) const try {
    const auto memory = Query<IMemoryBlobStream>(body);
    // Hosts poll for an answer that is still empty, so only a body is kept; kept ones never expire.
    if (!m_state.storesInCache || !memory || BytesOf(*memory).empty() || answer.status == HttpStatus::kPartialContent)
        return;
    HttpResponseMemoryCache& cache = GetHttpResponseMemoryCache();
    const std::string key = BuildCacheKey();
    const ULONGLONG cookieJar = m_state.connection->CookieJarId();
    std::vector<std::string> vary;
    for (const String& name : ListItems(answer.headers, u"Vary")) vary.push_back(ToUtf8(MakeLower(name)));
    if (!MayBeShared(answer.headers) || std::ranges::count(vary, "*") != 0) return cache.Remove(key);

    auto response = std::make_shared<CachedResponse>(answer, std::string(BytesOf(*memory)));
    if (vary.empty()) return cache.Insert(key, cookieJar, std::move(response));
    std::ranges::sort(vary);
    cache.Insert(key + VaryKey(vary), cookieJar, std::move(response));
    cache.Insert(key, cookieJar, std::make_shared<CachedResponse>(HttpAnswer(), std::string(), std::move(vary)));
} catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch): the caller still has its answer
}

/// Hosts that query with a POST body count on the cache as for a GET, keyed by the body.
bool IsCacheableRequest(const ConnectionState& state, LONG method, IStream* body) {
    return state.useInMemoryCache && (method == vemoHttpGet || (method == vemoHttpPost && body)) &&
           !state.connection->headers.HasRange();
}

}  // namespace vemo
