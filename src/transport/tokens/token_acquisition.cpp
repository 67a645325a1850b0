#include "transport/tokens/token_acquisition.h"

#include <algorithm>

#include "hubkit/format.h"
#include "hubkit/stream_io.h"
#include "messages/http/url_encoding.h"
#include "messages/rest/rest_support.h"
#include "transport/connection/server_errors.h"
#include "transport/http/url_text.h"
#include "transport/settings/host_environment.h"
#include "transport/settings/internet_settings.h"
#include "transport/tokens/rsa_public_key_context.h"
#include "transport/tokens/token_cache.h"

namespace vemo {
namespace {

enum class Form { Server, Legacy };

HRESULT ReportServiceFailure() { return ReportConnectionError(E_TOKEN_SERVICE_FAILED, StringId::TokenServiceFailed); }

HRESULT CheckServiceStatus(LONG status) {
    return status == HttpStatus::kServerError ? ReportServiceFailure() : MapHttpStatus(status);
}

HRESULT ParseTokenResponse(IStream* answer, ComPtr<IJSONObject>& object) {
    RETURN_IF_FAILED(RESTSupport::ConvertToJsonObject(answer, object.put()));
    return ReportRESTError(answer);
}

/// Services give the end of a token in "expires", as milliseconds since 1970.
TokenClock::time_point ExpiryOf(IJSONObject& answer) {
    double milliseconds = 0;
    VARIANT_BOOL found = VARIANT_FALSE;
    if (FAILED(answer.GetValueAsDouble(u"expires"_bstr, &milliseconds, &found)) || !found)
        return TokenClock::time_point::max();
    // Within what the clock can count, and short of the ends that stand for "never" and "long ago".
    constexpr double kFarthest = 9e15;
    if (!(milliseconds < kFarthest)) return TokenClock::time_point::max();
    const std::chrono::milliseconds sinceEpoch(static_cast<LONGLONG>(std::max(milliseconds, -kFarthest)));
    return TokenClock::time_point(std::chrono::duration_cast<TokenClock::duration>(sinceEpoch));
}

/// Nothing for a value that no URL has room for.
std::optional<String> EscapeUrlValue(StringView value) {
    String escaped = UrlEncodeValue(value);
    return escaped.size() < kLongestUrl ? std::optional(std::move(escaped)) : std::nullopt;
}

bool IsGetPrevented() {
    static const bool prevented = ReadInternetSetting(u"PreventHttpGetForTokenRequest", 0) == 1;
    return prevented;
}

/// One sign-in. Its requests go over a connection of their own, which reaches servers as the owner does.
class SignIn {
public:
    SignIn(ConnectionState& state, Credentials credentials)
        : m_state(state), m_credentials(std::move(credentials)), m_serviceUrl(state.GetTokenServiceUrl()) {
        m_connection->settings.route = state.connection->settings.route;
        m_connection->SetTimeOut(state.internalCallsTimeoutSecs);
        // The whole sign-in has the time of one token request, and no more than the call that needs it.
        m_connection->deadline = state.connection->deadline;
        m_limit.emplace(*m_connection);
    }

    HRESULT Direct(StringView requestUrl, IssuedToken& token);
    HRESULT Federated(IssuedToken& token);

private:
    bool UsesAdminService(StringView requestUrl) const;
    HRESULT BuildForm(Form form, String& text);
    HRESULT FetchPublicKey(std::optional<RsaPublicKeyContext>& key);
    LONG Post(StringView url, StringView form);
    LONG PostPreferringHttps(StringView form);
    LONG SendLegacyGet();
    HRESULT ExchangeStep(StringView form, ComPtr<IJSONObject>& answer, String& token);
    HRESULT ReadToken(Form form, IssuedToken& token) const;

    ConnectionState& m_state;
    const Credentials m_credentials;
    String m_serviceUrl;
    const std::unique_ptr<HttpConnection> m_connection = CreateHttpConnection();
    std::optional<HttpConnection::CallLimit> m_limit;
    ComPtr<IStream> m_answer;
};

bool SignIn::UsesAdminService(StringView requestUrl) const {
    if (!m_state.serverTypeIsOne || m_state.connectionMode == 0) return false;
    return m_state.connection->settings.inServer || (requestUrl.empty() && !m_serviceUrl.empty()) ||
           requestUrl.find(u"/admin/", 1) != requestUrl.npos;
}

HRESULT SignIn::FetchPublicKey(std::optional<RsaPublicKeyContext>& key) {
    // Hosts give the administration URL in either scheme; the key is public, so it comes over whichever is given.
    const String adminUrl = m_state.Properties().TextOrEmpty(u"AdminURL"_bstr);
    if (adminUrl.empty()) return E_FAIL;
    RETURN_IF_FAILED(
        MapHttpStatus(m_connection->Send(adminUrl + u"/publicKey?f=json", vemoHttpGet, nullptr, m_answer)));
    ComPtr<IJSONObject> answer;
    RETURN_IF_FAILED(ParseTokenResponse(m_answer.get(), answer));
    const String exponent = TextMember(*answer, u"publicKey"_bstr).value_or(String());
    const String modulus = TextMember(*answer, u"modulus"_bstr).value_or(String());
    if (exponent.empty() || modulus.empty()) return E_UNEXPECTED;
    key.emplace(modulus, exponent);
    return S_OK;
}

HRESULT SignIn::BuildForm(Form form, String& text) {
    std::optional<RsaPublicKeyContext> key;
    if (!IsHttpsProtocol(m_serviceUrl)) RETURN_IF_FAILED(FetchPublicKey(key));

    String user = m_credentials.user;
    String password = m_credentials.password;
    String client = u"referer";
    String clientId = (form == Form::Legacy ? u"ref." : u"") + SharedClientId();
    for (String* value : {&user, &password, &client, &clientId}) {
        if (key) {
            RETURN_IF_FAILED(key->EncryptWithRsaPublicKey(*value, *value));
        } else {
            *value = UrlEncodeValue(*value);
        }
    }
    text = form == Form::Server
               ? Format("username={}&password={}&client={}&referer={}&f=json", user, password, client, clientId)
               : Format("request=getToken&username={}&password={}&clientid={}", user, password, clientId);
    if (key) text += u"&encrypted=true";
    return S_OK;
}

LONG SignIn::Post(StringView url, StringView form) {
    ComPtr<IMemoryBlobStream> body;
    if (FAILED(CreateBlobStream(ToUtf8(form), body))) return HttpStatus::kOutOfMemory;
    m_connection->settings.stayAtOrigin = true;  // A redirect could take the form along.
    m_connection->headers.Replace(u"Content-Type", u"application/x-www-form-urlencoded");
    const LONG status = m_connection->Send(url, vemoHttpPost, body.get(), m_answer);
    m_state.RememberAcceptedCertificate(*m_connection);
    return status;
}

LONG SignIn::PostPreferringHttps(StringView form) {
    if (m_state.serverTypeIsOne && !m_state.Properties().IsTrue(u"InServerConnection"_bstr) &&
        !IsHttpsProtocol(m_serviceUrl)) {
        // Servers that host both schemes get the form over HTTPS first; those that lack it still sign in over HTTP.
        const String secureUrl = GetHttpsUrl(m_serviceUrl);
        if (secureUrl.empty()) return HttpStatus::kServerError;
        if (Post(secureUrl, form) == HttpStatus::kOk) return HttpStatus::kOk;
    }
    return Post(m_serviceUrl, form);
}

/// Old services know only this form. It needs the owner's cookies, but nothing of the request that is waiting there.
LONG SignIn::SendLegacyGet() {
    const auto user = EscapeUrlValue(m_credentials.user);
    const auto password = EscapeUrlValue(m_credentials.password);
    if (!user || !password) return HttpStatus::kBadRequest;
    const String url = Format("{}?request=getToken&username={}&password={}&clientid=ref.{}", m_serviceUrl, *user,
                              *password, SharedClientId());

    struct PendingRequest {
        ~PendingRequest() {
            owner.headers = std::move(headers);
            owner.lastAnswer = std::move(answer);
            owner.settings.stayAtOrigin = stayAtOrigin;
            owner.deadline = deadline;
        }

        HttpConnection& owner;
        const HttpConnection& signIn;
        RequestHeaders headers = std::exchange(owner.headers, {});
        HttpAnswer answer = std::move(owner.lastAnswer);
        bool stayAtOrigin = std::exchange(owner.settings.stayAtOrigin, true);
        HttpConnection::Clock::time_point deadline =
            std::exchange(owner.deadline, std::min(owner.deadline, signIn.deadline));
    } const pending{*m_state.connection, *m_connection};
    return pending.owner.Send(url, vemoHttpGet, nullptr, m_answer);
}

HRESULT SignIn::ReadToken(Form form, IssuedToken& token) const {
    if (form == Form::Server) {
        ComPtr<IJSONObject> answer;
        RETURN_IF_FAILED(ParseTokenResponse(m_answer.get(), answer));
        token.value = TextMember(*answer, u"token"_bstr).value_or(String());
        token.expires = ExpiryOf(*answer);
    } else if (const auto body = Query<IMemoryBlobStream>(m_answer)) {
        // Old services answer with the token alone, so the whole body but its line break is the token.
        const std::string_view text = BytesOf(*body);
        token.value = ToUtf16(text.substr(0, text.find_last_not_of("\r\n") + 1));
    }
    return S_OK;
}

HRESULT SignIn::Direct(StringView requestUrl, IssuedToken& token) {
    const bool isAdmin = UsesAdminService(requestUrl);
    if (isAdmin) m_serviceUrl = m_state.Properties().TextOrEmpty(u"AdminTokenUrl"_bstr);
    if (m_serviceUrl.empty()) return S_OK;

    const Form form = m_state.serverTypeIsOne ? Form::Server : Form::Legacy;
    String text;
    RETURN_IF_FAILED(BuildForm(form, text));
    m_connection->settings.httpAuth = m_credentials.ToUtf8();
    LONG status = PostPreferringHttps(text);
    if (status == HttpStatus::kBadRequest && !isAdmin) {
        // The password would stand in the URL, readable to anyone on the way.
        if (IsGetPrevented() || !IsHttpsProtocol(m_serviceUrl)) return ReportServiceFailure();
        status = SendLegacyGet();
    }
    RETURN_IF_FAILED(CheckServiceStatus(status));
    return ReadToken(form, token);
}

HRESULT SignIn::ExchangeStep(StringView form, ComPtr<IJSONObject>& answer, String& token) {
    RETURN_IF_FAILED(CheckServiceStatus(Post(m_serviceUrl, form)));
    RETURN_IF_FAILED(ParseTokenResponse(m_answer.get(), answer));
    token = TextMember(*answer, u"token"_bstr).value_or(String());
    return token.empty() ? E_UNEXPECTED : S_OK;
}

HRESULT SignIn::Federated(IssuedToken& token) {
    if (m_serviceUrl.empty()) return S_OK;
    String form = Format("client=referer&referer={}&f=json", UrlEncodeValue(SharedClientId()));
    if (m_credentials.AreComplete()) RETURN_IF_FAILED(BuildForm(Form::Server, form));
    ComPtr<IJSONObject> answer;
    String portalToken;
    RETURN_IF_FAILED(ExchangeStep(form, answer, portalToken));

    const String& serverUrl = m_state.connectionUrl;
    String serverToken;
    form = Format("f=json&serverUrl={}&token={}", UrlEncodeValue(serverUrl), UrlEncodeValue(portalToken));
    RETURN_IF_FAILED(ExchangeStep(form, answer, serverToken));

    VARIANT_BOOL requiresSsl = VARIANT_FALSE;
    VARIANT_BOOL found = VARIANT_FALSE;
    answer->GetValueAsBoolean(u"ssl"_bstr, &requiresSsl, &found);
    if (found && requiresSsl && !IsHttpsProtocol(serverUrl))
        return serverUrl.empty() ? E_UNEXPECTED : ReportConnectionError(E_SSL_REQUIRED, StringId::SslRequired);
    token = {std::move(serverToken), ExpiryOf(*answer)};
    return S_OK;
}

}  // namespace

HRESULT AcquireToken(ConnectionState& state, StringView requestUrl, IssuedToken& token) {
    token = {};
    RETURN_IF_NULL(state.props);
    const auto anonymous = state.Properties().Boolean(u"ANONYMOUS"_bstr);
    Credentials credentials;
    RETURN_IF_FAILED(GetCredentials(state.Properties(), credentials));
    if (anonymous == VARIANT_FALSE && !credentials.AreComplete()) {
        const String text =
            FormatMessage(LoadString(StringId::TokenRenewalFailed), {LoadString(StringId::NoCredentials)});
        WriteHostingServerLog(kTokenRenewalFailureEvent, text);
        return ReportConnectionError(E_HTTP_UNAUTHORIZED, text);
    }

    state.DeriveServiceUrls();
    const bool signsIn = anonymous != VARIANT_TRUE && credentials.AreComplete();
    if (!state.owningSystemUrl || state.connection->settings.inServer)
        return signsIn ? SignIn(state, std::move(credentials)).Direct(requestUrl, token) : S_OK;

    const HRESULT result = SignIn(state, std::move(credentials)).Federated(token);
    // A visitor who never meant to sign in is not shown the portal's complaint.
    if (FAILED(result) && state.connectionMode == 0 && !signsIn) SetErrorInfo(0, nullptr);
    return result;
}

}  // namespace vemo
