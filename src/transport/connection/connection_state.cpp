#include "transport/connection/connection_state.h"

#include "transport/connection/http_response_memory_cache.h"
#include "transport/http/url_text.h"
#include "transport/settings/encrypt.h"
#include "transport/settings/internet_settings.h"
#include "transport/tokens/token_cache.h"

namespace vemo {
namespace {

// Hosts rely on a sign-in that hangs failing fast, whatever the call's own time-out.
constexpr DWORD kUsualInternalCallsTimeoutSecs = 3;

constexpr BSTR kServerProperties[] = {u"SoapURL"_bstr, u"URL"_bstr};
constexpr BSTR kCompanionProperties[] = {u"RestURL"_bstr,       u"AdminURL"_bstr,        u"TOKENSERVICEURL"_bstr,
                                         u"AdminTokenUrl"_bstr, u"owningSystemUrl"_bstr, u"PortalUrl"_bstr};

/// Missing settings are no failure, but a lack of memory must not send requests past the user's proxy.
bool Succeeded(HRESULT result) {
    if (result == E_OUTOFMEMORY) throw std::bad_alloc();
    return SUCCEEDED(result);
}

void ApplyCertificateSettings(HttpConnection& connection) {
    ComPtr<ISSLInfo> info;
    VARIANT_BOOL verify = VARIANT_TRUE;
    BString path;
    if (!Succeeded(CreateInstanceAs(info, CLSID_SSLInfo)) || !Succeeded(info->Load()) ||
        !Succeeded(info->get_VerifyPeer(&verify)) || !Succeeded(info->get_CertPath(path.put())))
        return;
    connection.settings.route.verifyPeer = verify == VARIANT_TRUE;
    connection.SetCertPath(path.view());
}

}  // namespace

HRESULT GetCredentials(const PropertyReader& properties, Credentials& credentials, BSTR userName, BSTR passwordName) {
    auto user = properties.Text(userName);
    if (!user) return S_OK;
    credentials.user = std::move(*user);
    const auto password = properties.Value(passwordName);
    if (password && password->vt == VT_BSTR) credentials.password = View(password->bstrVal);
    if (password && password->vt == (VT_ARRAY | VT_UI1)) return Encrypt::DecryptString(*password, credentials.password);
    return S_OK;
}

ConnectionState::ConnectionState()
    : internalCallsTimeoutSecs(
          static_cast<LONG>(ReadInternetSetting(u"InternalCallsTimeoutSecs", kUsualInternalCallsTimeoutSecs))) {
    ApplyProxySettings();
    ApplyCertificateSettings(*connection);
    GetHttpResponseMemoryCache();  // Made before the state is, it is destroyed after, also at the end of the process.
}

ConnectionState::~ConnectionState() { GetHttpResponseMemoryCache().RemoveCookieJar(connection->CookieJarId()); }

void ConnectionState::ApplyProxySettings() {
    ComPtr<IProxyServerInfo> info;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    BString address;
    BString user;
    BString password;
    if (!Succeeded(CreateInstanceAs(info, CLSID_ProxyServerInfo)) || !Succeeded(info->get_Enabled(&enabled)) ||
        !enabled || !Succeeded(info->get_Address(address.put())) || !Succeeded(info->get_Username(user.put())) ||
        !Succeeded(info->get_Password(password.put())))
        return;
    connection->settings.route.proxy = ToUtf8(address.view());
    connection->settings.route.proxyCredentials = {ToUtf8(user.view()), ToUtf8(password.view())};
}

void ConnectionState::SetHttpAuth(const Credentials& credentials, StringView typedFor) {
    std::vector<std::string> urls;
    const auto add = [&](StringView url) {
        if (IsHttpOrHttpsProtocol(url)) urls.push_back(ToUtf8(url));
    };
    add(typedFor);
    for (const BSTR name : kServerProperties) add(Properties().TextOrEmpty(name));
    if (!urls.empty()) {
        for (const BSTR name : kCompanionProperties) add(Properties().TextOrEmpty(name));
    }
    connection->settings.httpAuth = credentials.ToUtf8();
    connection->settings.httpAuthUrls = std::move(urls);
}

void ConnectionState::DeriveServiceUrls() {
    if (!servicePath.empty()) return;
    auto url = Properties().Text(u"SoapURL"_bstr);
    if (!url || url->empty()) url = Properties().Text(u"URL"_bstr);
    if (!url) return;
    connectionUrl = std::move(*url);

    const std::size_t scheme = connectionUrl.find(u"://");
    const std::size_t slash = connectionUrl.find(u'/', scheme == String::npos ? 0 : scheme + 3);
    if (slash == String::npos) return;
    servicePath = connectionUrl.substr(slash + 1);
    if (const auto [head, last] = SplitLastPathSegment(servicePath); EqualsNoCase(last, u"services")) {
        restUrl = String(head) + u"/rest";
        adminUrl = String(head) + u"/admin";
    }
}

void ConnectionState::RememberAcceptedCertificate(HttpConnection& used) const {
    if (props && !used.acceptedCertificate.empty())
        props->SetProperty(u"CertInfo"_bstr, Variant(std::exchange(used.acceptedCertificate, {})));
}

void ConnectionState::DumpState() const {
    if (!trace.IsEnabled()) return;
    // Support tools read these labels as the old connection wrote them, doubled colons and all.
    trace.LogLine("--- MessageConnection object state ---");
    trace.LogLine("m_connectionUrl:", connectionUrl);
    trace.LogLine("m_portalURL:", portalUrl);
    trace.LogLine("m_customParameters:", customParameters);
    trace.LogSecret("m_externalToken:", externalToken);
    trace.LogLine("m_qmrClientId:", SharedClientId());
    trace.LogLine("m_msgFormat:", msgFormat);
    trace.LogLine("m_securityMode:", static_cast<LONG>(securityMode));
    if (props) trace.LogProperties("m_ipProps:", *props);
    trace.LogLine("--- End MessageConnection object state ---");
}

void ConnectionState::LogEntry(std::string_view operation, StringView url) const {
    trace.LogStep(operation, "Entry", url);
    DumpState();
}

}  // namespace vemo
