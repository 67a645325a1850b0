#include "transport/connection/connection_properties.h"

#include <algorithm>

#include "platform/http/url.h"
#include "transport/http/cert_set.h"
#include "transport/http/url_text.h"
#include "transport/tokens/authorization.h"

namespace vemo {
namespace {

constexpr std::pair<BSTR, String SiteKey::*> kSiteProperties[] = {
    {u"SiteKey"_bstr, &SiteKey::key},     {u"SiteSecret"_bstr, &SiteKey::secret}, {u"SoapURL"_bstr, &SiteKey::soapUrl},
    {u"RestURL"_bstr, &SiteKey::restUrl}, {u"AdminURL"_bstr, &SiteKey::adminUrl},
};

/// E_FAIL, with `text` as it was, unless the property is a text that is not empty.
HRESULT GetStringProperty(const PropertyReader& properties, BSTR name, String& text) {
    String value = properties.TextOrEmpty(name);
    if (value.empty()) return E_FAIL;
    text = std::move(value);
    return S_OK;
}

class PropertyApplication {
public:
    explicit PropertyApplication(ConnectionState& state) noexcept : m_state(state) {}

    HRESULT Run();

private:
    void ReadSwitch(BSTR name, bool& flag) const {
        if (const auto value = m_properties.Boolean(name)) flag = value == VARIANT_TRUE;
    }

    void ApplyUrls();
    HRESULT ApplyProxy();
    void ApplyTransfer();
    void ApplyServer();
    void ApplyTokenProviders();
    HRESULT ApplyPortalSwitch(BSTR name, bool applies, const std::optional<String>& portalUrl);
    HRESULT ResolvePortalUrls(String& serverUrl) const;
    void ApplyExternalToken();
    HRESULT ApplySiteKey();

    ConnectionState& m_state;
    HttpConnection& m_connection = *m_state.connection;
    HttpSettings& m_settings = m_connection.settings;
    const PropertyReader m_properties = m_state.Properties();
};

HRESULT PropertyApplication::Run() {
    // Hosts rely on this order, and on keys left out keeping what an earlier set gave; a failure keeps what is done.
    m_state.customParameters = m_properties.TextOrEmpty(u"CustomParameters"_bstr);
    Credentials credentials;
    RETURN_IF_FAILED(GetCredentials(m_properties, credentials));
    if (credentials.AreComplete()) m_state.SetHttpAuth(credentials);
    ApplyUrls();
    RETURN_IF_FAILED(ApplyProxy());
    ApplyTransfer();
    ApplyServer();
    ApplyTokenProviders();
    RETURN_IF_FAILED(ApplyPortalSwitch(u"UseSSOIdentityIfPortalOwned"_bstr,
                                       m_state.serverTypeIsOne && m_state.owningSystemUrl, m_state.owningSystemUrl));
    RETURN_IF_FAILED(ApplyPortalSwitch(u"UsePortalAndFedServerToken"_bstr, !credentials.AreComplete(),
                                       m_properties.Text(u"PortalUrl"_bstr)));
    ApplyExternalToken();
    RETURN_IF_FAILED(ApplySiteKey());
    // Hosts name here the one server whose certificate the user has accepted, whatever it presents.
    if (const String url = m_properties.TextOrEmpty(u"AcceptInvalidCert"_bstr); !url.empty())
        AcceptInvalidCertUrl(m_settings, url);

    const bool knowsServer = m_state.serverTypeIsOne || m_state.serverTypeIsZero;
    return knowsServer && m_properties.IsTrue(u"HandshakeFinished"_bstr) ? FetchFirstToken(m_state) : S_OK;
}

void PropertyApplication::ApplyUrls() {
    for (String* url : {&m_state.connectionUrl, &m_state.servicePath, &m_state.restUrl, &m_state.adminUrl})
        url->clear();
    m_state.DeriveServiceUrls();
}

HRESULT PropertyApplication::ApplyProxy() {
    Credentials credentials;
    RETURN_IF_FAILED(GetCredentials(m_properties, credentials, u"PROXYUSER"_bstr, u"PROXYPASSWORD"_bstr));
    if (credentials.AreComplete()) m_settings.route.proxyCredentials = credentials.ToUtf8();
    if (const String address = m_properties.TextOrEmpty(u"PROXYSERVER"_bstr); !address.empty())
        m_settings.route.proxy = ToUtf8(address);
    return S_OK;
}

void PropertyApplication::ApplyTransfer() {
    m_state.msgFormat = m_properties.Long(u"MESSAGEFORMAT"_bstr).value_or(m_state.msgFormat);
    if (const auto seconds = m_properties.Long(u"HTTPTIMEOUT"_bstr)) m_connection.SetTimeOut(*seconds);

    const auto verify = m_properties.Value(u"SSLVERIFYPEER"_bstr);
    if (!verify) return;
    // Hosts of servers with their own certificates switch the check off; only a true reads their authorities.
    if (verify->vt == VT_BOOL) m_settings.route.verifyPeer = verify->boolVal != VARIANT_FALSE;
    if (verify->vt == VT_BOOL && verify->boolVal != VARIANT_TRUE) return;
    if (const auto path = m_properties.Text(u"SSLCERTPATH"_bstr)) m_connection.SetCertPath(*path);
}

void PropertyApplication::ApplyServer() {
    const auto type = m_properties.Long(u"SERVERTYPE"_bstr);
    m_state.serverTypeIsOne = type == 1;
    // Hosts that once named the old server keep its sign-in, whatever a later set says.
    m_state.serverTypeIsZero = m_state.serverTypeIsZero || type == 0;
    m_state.connectionMode = m_properties.Long(u"CONNECTIONMODE"_bstr).value_or(0);
    // Hosts hand back the certificates the user accepted before, so that they pass without asking again.
    if (const String text = m_properties.TextOrEmpty(u"CertInfo"_bstr); !text.empty()) CertSet::Load(text);
    ReadSwitch(u"InServerConnection"_bstr, m_settings.inServer);
    ReadSwitch(u"ShowDialogs"_bstr, m_settings.showDialogs);
    if (auto url = m_properties.Text(u"owningSystemUrl"_bstr)) m_state.owningSystemUrl = std::move(url);
}

void PropertyApplication::ApplyTokenProviders() {
    m_state.oauthConnName.clear();
    m_state.oauthTokenScope.clear();
    const auto name = m_properties.Value(u"OAuthConnName"_bstr);
    if (name && name->vt == VT_BSTR) {
        m_state.oauthConnName = View(name->bstrVal);
        m_state.oauthTokenScope = m_properties.TextOrEmpty(u"OAuthTokenScope"_bstr);
        m_state.securityMode = SecurityMode::OAuth;
    } else if (!name && m_state.securityMode == SecurityMode::OAuth) {
        m_state.securityMode = SecurityMode::None;
        m_settings.appendTokenToRequestHeader = false;
        m_connection.headers.token.clear();
    }

    if (String provider = m_properties.TextOrEmpty(u"TOKENPROVIDERTYPE"_bstr); !provider.empty()) {
        m_state.portalUrl = std::move(provider);
        m_state.securityMode = SecurityMode::TokenProvider;
    }
}

HRESULT PropertyApplication::ApplyPortalSwitch(BSTR name, bool applies, const std::optional<String>& portalUrl) {
    const auto value = m_properties.Boolean(name);
    if (value == VARIANT_FALSE && m_state.securityMode == SecurityMode::Portal)
        m_state.securityMode = SecurityMode::None;
    if (value != VARIANT_TRUE || !applies) return S_OK;

    if (portalUrl) m_state.portalUrl = *portalUrl;
    RETURN_IF_FAILED(ResolvePortalUrls(m_state.federatedServerUrl));
    if (m_state.portalUrl.empty() || m_state.federatedServerUrl.empty()) {
        m_state.portalUrl.clear();
        m_state.federatedServerUrl.clear();
        return E_INVALIDARG;
    }
    m_state.securityMode = SecurityMode::Portal;
    return S_OK;
}

HRESULT PropertyApplication::ResolvePortalUrls(String& serverUrl) const {
    if (auto soapUrl = m_properties.Text(u"SoapUrl"_bstr)) return Store(serverUrl, *soapUrl);
    const auto url = m_properties.Text(u"Url"_bstr);
    if (!url) return E_INVALIDARG;
    if (Trim(*url).empty()) return ReportConnectionError(E_INVALIDARG, u"Invalid (empty) URL.");

    auto [head, last] = SplitLastPathSegment(Trim(*url));
    if (EqualsNoCase(last, u"services")) {
        if (const PathSplit outer = SplitLastPathSegment(head); EqualsNoCase(outer.last, u"rest")) head = outer.head;
    } else if (!EqualsNoCase(last, u"admin") && !EqualsNoCase(last, u"rest")) {
        return ReportConnectionError(E_INVALIDARG, u"Invalid URL.");
    }
    serverUrl = String(head) + u"/services";
    return S_OK;
}

void PropertyApplication::ApplyExternalToken() {
    if (auto token = m_properties.Text(u"externalToken"_bstr)) {
        m_state.externalToken = std::move(*token);
        m_state.securityMode = SecurityMode::ExternalToken;
    }
    const BSTR name = m_properties.Value(u"externalReferer"_bstr) ? u"externalReferer"_bstr : u"referer"_bstr;
    if (auto referer = m_properties.Text(name)) m_state.referer = std::move(*referer);
}

HRESULT PropertyApplication::ApplySiteKey() {
    ReadSwitch(u"IsSkerrow"_bstr, m_state.isSkerrow);
    if (!m_state.isSkerrow || !m_settings.inServer || m_state.securityMode == SecurityMode::ExternalToken) return S_OK;
    for (const auto& [name, field] : kSiteProperties)
        RETURN_IF_FAILED(GetStringProperty(m_properties, name, m_state.site.*field));
    m_state.securityMode = SecurityMode::SiteKey;
    return S_OK;
}

}  // namespace

void AcceptInvalidCertUrl(HttpSettings& settings, StringView url) {
    std::string text = ToUtf8(url);
    std::vector<std::string>& accepted = settings.route.acceptedUrls;
    const auto isSame = [&](const std::string& known) { return http::IsSameUrlBase(known, text); };
    if (std::ranges::none_of(accepted, isSame)) accepted.push_back(std::move(text));
}

HRESULT ApplyConnectionProperties(ConnectionState& state) { return PropertyApplication(state).Run(); }

}  // namespace vemo
