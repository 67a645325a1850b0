#include "transport/tokens/credential_store.h"

#include "transport/connection/server_errors.h"
#include "transport/http/url_text.h"
#include "transport/settings/host_environment.h"

namespace vemo {
namespace {

/// The out-arguments of a call to the store.
struct StoreAnswer {
    Token ToToken() const { return {String(token.view()), String(referer.view())}; }

    BString token;
    BString referer;
    Variant extra1;
    Variant extra2;
};

constexpr bool kStoredOnly = false;

Token PortalToken(const ConnectionState& state, bool renew) {
    const auto store = CreateInstanceAs<IPortalTokenStore>(CLSID_CredentialStore);
    if (!store) return {};
    const BString portal(state.portalUrl);
    StoreAnswer answer;
    const HRESULT result =
        renew ? store->RenewPortalToken(nullptr, nullptr, portal, answer.token.put(), answer.referer.put(),
                                        &answer.extra1, &answer.extra2)
              : store->GetPortalToken(nullptr, portal, answer.token.put(), answer.referer.put(), &answer.extra1);
    return SUCCEEDED(result) ? answer.ToToken() : Token();
}

}  // namespace

Token LookupStoredToken(const ConnectionState& state) { return PortalToken(state, kStoredOnly); }

HRESULT RenewStoredToken(const ConnectionState& state, Token& token) {
    token = PortalToken(state, HostShowsDialogs().value_or(true));
    if (!token.value.empty() && !token.referer.empty()) return S_OK;
    return ReportConnectionError(E_NO_STORED_TOKEN, StringId::HttpUnauthorized);
}

HRESULT LookupServerToken(const ConnectionState& state, StringView portalToken, Token& token) {
    if (portalToken.empty()) return S_FALSE;
    const auto store = CreateInstanceAs<IPortalTokenStore>(CLSID_CredentialStore);
    if (!store) return E_FAIL;
    StoreAnswer answer;
    VARIANT_BOOL requiresSsl = VARIANT_FALSE;
    RETURN_IF_FAILED(store->GetServerToken(BString(state.portalUrl), BString(state.federatedServerUrl),
                                           answer.token.put(), answer.referer.put(), &answer.extra1, &requiresSsl));
    if (requiresSsl == VARIANT_TRUE && !IsHttpsProtocol(state.federatedServerUrl))
        return ReportConnectionError(E_SSL_REQUIRED, StringId::SslRequired);
    token = answer.ToToken();
    return S_OK;
}

String LookupOAuthToken(const ConnectionState& state) {
    const auto store = CreateInstanceAs<IOAuthTokenStore>(CLSID_CredentialStore);
    ComPtr<IJSONObject> answer;
    if (!store ||
        FAILED(store->GetOAuthToken(BString(state.oauthConnName), BString(state.oauthTokenScope), answer.put())))
        return {};
    return answer ? TextMember(*answer, u"access_token"_bstr).value_or(String()) : String();
}

}  // namespace vemo
