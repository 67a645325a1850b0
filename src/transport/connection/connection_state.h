#pragma once

#include "transport/http/http_connection.h"
#include "transport/http/http_status.h"
#include "transport/property_reader.h"
#include "transport/trace/trace.h"

namespace vemo {

/// Where a connection's token comes from. The numbers appear in its trace.
enum class SecurityMode : LONG { ExternalToken, SiteKey, Portal, TokenProvider, None, OAuth };

inline constexpr LONG kSoapFormat = 1;
inline constexpr LONG kBinaryFormat = 2;

struct SiteKey {
    String key;
    String secret;
    String soapUrl;
    String restUrl;
    String adminUrl;
};

struct Credentials {
    bool AreComplete() const noexcept { return !user.empty() && !password.empty(); }
    http::Credentials ToUtf8() const { return {vemo::ToUtf8(user), vemo::ToUtf8(password)}; }

    String user;
    String password;
};

/// The password may be a text or a cipher, and is read only when the user is there. E_FAIL for a bad cipher.
HRESULT GetCredentials(const PropertyReader& properties, Credentials& credentials, BSTR userName = u"USER"_bstr,
                       BSTR passwordName = u"PASSWORD"_bstr);

/// All that one `MessageConnection` knows; the functions of this folder and of tokens/ work on it.
struct ConnectionState {
    /// Takes the user's proxy and certificate settings.
    ConnectionState();
    /// The connection's cookie jar ends with it, and so do the cached answers that only that jar could be given.
    ~ConnectionState();

    /// The set is the caller's, and some of its values are read anew whenever they are needed.
    PropertyReader Properties() const noexcept { return PropertyReader(props.get()); }
    String GetTokenServiceUrl() const { return Properties().TextOrEmpty(u"TOKENSERVICEURL"_bstr); }

    void ApplyProxySettings();
    /// The credentials answer the challenges of the hosts that the properties name, and of the URL for which the user
    /// typed them. A connection that knows of no server gives them to any that it is asked to call.
    void SetHttpAuth(const Credentials& credentials, StringView typedFor = {});
    /// Fills the four URLs below from the properties, unless there is a service path already.
    void DeriveServiceUrls();
    /// Writes the certificate that was taken on trust into the properties, which the host may save.
    void RememberAcceptedCertificate(HttpConnection& used) const;

    void DumpState() const;
    /// The lines with which a public operation begins.
    void LogEntry(std::string_view operation, StringView url) const;

    const std::unique_ptr<HttpConnection> connection = CreateHttpConnection();
    Trace trace;
    ComPtr<IPropertySet> props;

    String connectionUrl;  ///< "https://host/a/services"
    String servicePath;    ///< "a/services"
    String restUrl;        ///< "a/rest"
    String adminUrl;       ///< "a/admin"
    String customParameters;
    LONG msgFormat = kSoapFormat;

    SecurityMode securityMode = SecurityMode::None;
    LONG connectionMode = 0;
    bool serverTypeIsOne = false;
    bool serverTypeIsZero = false;
    bool isSkerrow = false;
    SiteKey site;
    std::optional<String> owningSystemUrl;
    String portalUrl;
    String federatedServerUrl;
    String externalToken;
    String referer;
    String oauthConnName;
    String oauthTokenScope;
    LONG internalCallsTimeoutSecs;
    bool disableTokenRefresh = false;

    bool useInMemoryCache = false;
    bool storesInCache = true;    ///< Flag A.
    bool refreshesCache = false;  ///< Flag B.
};

}  // namespace vemo
