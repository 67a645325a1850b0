#include "transport/tokens/authorization.h"

#include "platform/http/url.h"
#include "transport/http/header_lines.h"
#include "transport/http/url_text.h"
#include "transport/tokens/token_acquisition.h"
#include "transport/tokens/token_cache.h"

namespace vemo {
namespace {

/// Empty without a connection URL and both credentials.
std::string CredentialKey(ConnectionState& state) {
    state.DeriveServiceUrls();
    Credentials credentials;
    if (state.connectionUrl.empty() || FAILED(GetCredentials(state.Properties(), credentials)) ||
        !credentials.AreComplete())
        return {};
    return DigestOfFields({credentials.user, credentials.password, state.connectionUrl});
}

HRESULT AcquireAndStoreToken(ConnectionState& state, StringView requestUrl) {
    IssuedToken token;
    RETURN_IF_FAILED(AcquireToken(state, requestUrl, token));
    StoreToken(CredentialKey(state), token.value, token.expires);
    return S_OK;
}

/// Whether a URL belongs to the connection's own server.
bool IsConnectionUrl(ConnectionState& state, StringView url) {
    state.DeriveServiceUrls();
    const auto isInUrl = [&](const String& path) { return !path.empty() && FindNoCase(url, path, 1) != url.npos; };
    if (!isInUrl(state.servicePath) && !isInUrl(state.restUrl) && !isInUrl(state.adminUrl)) return false;
    return http::IsSameOrigin(ToUtf8(url), ToUtf8(state.connectionUrl));
}

HRESULT SetSiteKey(ConnectionState& state, StringView url) {
    RequestHeaders& headers = state.connection->headers;
    headers.Remove(u"SiteKey");
    headers.Remove(u"SiteSecret");
    const SiteKey& site = state.site;
    const auto covers = [&](const String& base) { return http::UrlMatches(ToUtf8(url), ToUtf8(base)); };
    if (!IsHttpsProtocol(url) || !(covers(site.adminUrl) || covers(site.restUrl) || covers(site.soapUrl))) return S_OK;
    if (!site.key.empty()) RETURN_IF_FAILED(headers.Replace(u"SiteKey", site.key));
    return site.secret.empty() ? S_OK : headers.Replace(u"SiteSecret", site.secret);
}

/// The tokens of portals, and those that a caller brings, are meant for many hosts: hosts that call the servers
/// of one portal, or that hand in a token of their own, rely on it reaching every URL that they name.
bool TokenAppliesTo(ConnectionState& state, StringView url) {
    using enum SecurityMode;
    if (state.securityMode == Portal || state.securityMode == TokenProvider || state.securityMode == OAuth) return true;
    const bool spansHosts = state.serverTypeIsOne ? !state.owningSystemUrl : !state.externalToken.empty();
    return spansHosts || IsConnectionUrl(state, url);
}

HRESULT PlaceToken(ConnectionState& state, StringView url) {
    HttpConnection& connection = *state.connection;
    Token token = GetCurrentToken(state);
    if (!token.value.empty()) {
        if (!TokenAppliesTo(state, url)) return S_OK;
        if (state.securityMode == SecurityMode::OAuth) {
            connection.settings.appendTokenToRequestHeader = true;
            token.referer.clear();
        } else if (state.securityMode == SecurityMode::None && !state.serverTypeIsOne && state.referer.empty() &&
                   !IsConnectionUrl(state, url)) {
            token.referer.clear();
        }
        const auto placed = connection.settings.appendTokenToRequestHeader ? CheckHeaderLine(token.value) : token.value;
        if (!placed) return E_INVALIDARG;
        connection.headers.token = *placed;
    }
    return token.referer.empty() ? S_OK : connection.headers.Replace(u"Referer", token.referer);
}

}  // namespace

Token GetCurrentToken(ConnectionState& state) {
    Token token;
    switch (state.securityMode) {
        case SecurityMode::ExternalToken: token.value = state.externalToken; break;
        case SecurityMode::SiteKey: break;
        case SecurityMode::Portal: LookupServerToken(state, LookupStoredToken(state).value, token); break;
        case SecurityMode::TokenProvider: token = LookupStoredToken(state); break;
        case SecurityMode::OAuth: token.value = LookupOAuthToken(state); break;
        case SecurityMode::None:
            token.value = FindToken(CredentialKey(state));
            if (!token.value.empty() || state.referer.empty()) token.referer = SharedClientId();
            break;
    }
    if (token.referer.empty()) token.referer = state.referer;
    return token;
}

HRESULT RefreshAuthToken(ConnectionState& state, StringView requestUrl) {
    if (!state.props) return ReportConnectionError(E_HTTP_UNAUTHORIZED, StringId::HttpUnauthorized);
    Token portal;
    Token server;
    switch (state.securityMode) {
        case SecurityMode::ExternalToken:
        case SecurityMode::OAuth: return MapHttpStatus(HttpStatus::kInvalidToken);
        case SecurityMode::SiteKey: return E_FAIL;
        case SecurityMode::Portal:
            RETURN_IF_FAILED(RenewStoredToken(state, portal));
            return LookupServerToken(state, portal.value, server);
        case SecurityMode::TokenProvider: return RenewStoredToken(state, portal);
        case SecurityMode::None: break;
    }
    // With nothing to sign in with, none is found and that is no failure: hosts get the refusal after every retry.
    return AcquireAndStoreToken(state, requestUrl);
}

HRESULT FetchFirstToken(ConnectionState& state) {
    using enum SecurityMode;
    if (state.securityMode == SiteKey || state.securityMode == OAuth || !GetCurrentToken(state).value.empty())
        return S_OK;
    if (state.GetTokenServiceUrl().empty() && !state.connection->settings.inServer) return S_OK;
    if (Token server; state.securityMode == Portal)
        RETURN_IF_FAILED(LookupServerToken(state, LookupStoredToken(state).value, server));
    if (state.securityMode == TokenProvider) LookupStoredToken(state);
    return state.securityMode == None ? AcquireAndStoreToken(state, {}) : S_OK;
}

HRESULT SetTokenAndReferer(ConnectionState& state, StringView url) {
    state.connection->headers.token.clear();
    if (!state.props) return S_OK;
    const HRESULT result =
        state.securityMode == SecurityMode::SiteKey ? SetSiteKey(state, url) : PlaceToken(state, url);
    if (FAILED(result)) state.connection->lastAnswer = {};
    return result;
}

}  // namespace vemo
