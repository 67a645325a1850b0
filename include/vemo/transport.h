// The HTTP client, its settings, and the classes of a host that it may call on. docs/settings.md lists the connection
// properties and registry values.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vemo/messages.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/registry.h"

namespace vemo {

struct IPropertySetArray;

/// `ConditionalGet`: the caller's copy is still current.
inline constexpr HRESULT E_HTTP_NOT_MODIFIED = ResultCode(0x80190130);
inline constexpr HRESULT E_HTTP_UNAUTHORIZED = ResultCode(0x80045302);
inline constexpr HRESULT E_TOKEN_SERVICE_FAILED = ResultCode(0x8004531B);
inline constexpr HRESULT E_NO_STORED_TOKEN = ResultCode(0x8004531F);

/// `MessageConnection`, which serves one caller at a time. The statuses 200 to 399 are success. Any other status, and
/// each reason why no answer came, has a code from 0x80045301 on or is E_FAIL, and leaves error information. After a
/// 498 or 499 the token is renewed and the request repeated, at most three times. A header value with a line break
/// in it is E_INVALIDARG. A download that fails leaves no file, and a file takes its name only once it is whole. A body
/// that is cut short, or whose gzip or deflate stream does not reach its end, is a failure.
struct IMessageConnection : Extends<IUnknown, "{EB641B44-CC96-43D8-8591-0FBC8A709E75}"_guid> {
    virtual HRESULT get_ConnectionProperties(IPropertySet** properties) noexcept = 0;
    /// Holds the set and applies it, which may fetch a token. After a failure the earlier properties stay applied.
    virtual HRESULT putref_ConnectionProperties(IPropertySet* properties) noexcept = 0;
    /// A call in the form that "MESSAGEFORMAT" chooses. A SOAP fault that comes with status 500 fails with the code of
    /// that status, and the error information has the fault's text.
    virtual HRESULT Send(BSTR url, ISystemMessage* request, ISystemMessage** response) noexcept = 0;
    /// Like the other operations that give a stream, it also hands out the body of a failure.
    virtual HRESULT GetFile(BSTR url, IStream** body) noexcept = 0;
    /// An empty POST without token, referer or custom parameters.
    virtual HRESULT CheckUrl(BSTR url, VARIANT_BOOL* ok) noexcept = 0;
    virtual HRESULT CreateMessage(ISystemMessage** message) noexcept = 0;
    /// The folder must exist. An existing file is deleted before the request is sent.
    virtual HRESULT GetFile2(BSTR url, BSTR file) noexcept = 0;
    /// Posts the whole stream, with the header line in "CONTENTTYPE".
    virtual HRESULT SendRaw(BSTR url, IStream* request, IStream** response) noexcept = 0;
    /// The status line and headers of the last answer, with CR LF line ends.
    virtual HRESULT GetHttpResponseHeaders(BSTR* block) noexcept = 0;
    /// `GetFile2` that shows the host's dialogs on certificate and sign-in problems, and tries again.
    virtual HRESULT GetFileWithPrompt(BSTR url, BSTR file) noexcept = 0;
    /// No body on failure.
    virtual HRESULT Delete(BSTR url, IStream** response) noexcept = 0;
    /// One property set for each part (see docs/formats.md). No body on failure.
    virtual HRESULT MultipartPost(BSTR url, IPropertySetArray* parts, IStream** response) noexcept = 0;
    /// E_HTTP_NOT_MODIFIED when the resource has either entity tag. The last three outs are optional: `expiry` is in
    /// UTC and 0 when unknown, and `maxAge` is in seconds and -1 when unknown.
    virtual HRESULT ConditionalGet(BSTR url, BSTR tag1, BSTR tag2, IStream** body, DATE* expiry, LONG* maxAge,
                                   BSTR* newTag) noexcept = 0;
    /// The bounds are inclusive and must differ. A `last` of -1 is the end; a negative `first` fetches everything.
    virtual HRESULT GetFileWithRange(BSTR url, LONGLONG first, LONGLONG last, BSTR file) noexcept = 0;
    virtual HRESULT GetFileWithRangeStream(BSTR url, LONGLONG first, LONGLONG last, IStream** body) noexcept = 0;
};

/// Further identifiers under which hosts ask for the same methods.
struct IMessageConnection2 : Extends<IMessageConnection, "{30539C53-4C94-4498-A804-A46C2927D580}"_guid> {};
struct IMessageConnection3 : Extends<IMessageConnection2, "{A6713ABA-F2F7-474C-9B07-74639753CC28}"_guid> {};
struct IMessageConnection4 : Extends<IMessageConnection3, "{463BBE14-9065-4C48-B73D-FCA3B80D8ACA}"_guid> {};
struct IMessageConnection5 : Extends<IMessageConnection4, "{3BB62280-B01A-4278-BBBB-894AE6EB032B}"_guid> {};

/// Inclusive bounds; the default stands for the whole resource.
struct ByteRange {
    LONGLONG first = -1;
    LONGLONG last = -1;

    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

/// One answer of a many-URL download.
class Response {
public:
    /// The HTTP status, or the reason why no answer came.
    LONG GetStatusCode() const noexcept { return m_status; }
    const std::u16string& GetStatusDescription() const noexcept { return m_description; }
    /// The raw block. It is empty for an answer from the cache. Hosts built against it call it by this spelling.
    const std::u16string& GetReponseHeaders() const noexcept { return m_headers; }
    /// Without a reference for the caller; null when no answer came.
    IStream* GetResponseData() const noexcept { return m_data.get(); }

    void SetStatusCode(LONG status) noexcept { m_status = status; }
    void SetStatusDescription(std::u16string description) noexcept { m_description = std::move(description); }
    void SetResponseHeaders(std::u16string headers) noexcept { m_headers = std::move(headers); }
    void SetResponseData(IStream* data) noexcept { m_data = data; }

private:
    LONG m_status = 0;
    std::u16string m_description;
    std::u16string m_headers;
    ComPtr<IStream> m_data;
};

/// Hears of a many-URL download, one call at a time and before the download returns. Results are not read.
struct CDownloadManyCallback {
    virtual LONG OnRequestStarted(const std::u16string& url, ByteRange range) noexcept = 0;
    /// `answered` says that an HTTP status came, whichever it was.
    virtual LONG OnResponse(bool answered, std::u16string url, Response& response, ByteRange range) noexcept = 0;
    virtual LONG OnFileDownloaded(LONG status, const std::u16string& url, const std::u16string& file) noexcept = 0;
    /// Once for each download that started.
    virtual void OnCompleted() noexcept = 0;
};

struct CancelTracker {
    /// Asked several times a second; false ends the download.
    virtual bool Continue() noexcept = 0;
};

/// For hosts in C++ that share our standard library.
struct ICPPMessageConnection : Extends<IUnknown, "{CBF32AF5-0C29-425A-A983-A60D0D6244BA}"_guid> {
    /// A REST request that is a GET when `CanSendAsGet` allows it, and else a POST.
    virtual HRESULT GetOrPostRESTRequestStream(BSTR url, IRESTParameters* parameters, IStream** body) noexcept = 0;
    virtual HRESULT GetOrPostRESTRequestArray(BSTR url, IRESTParameters* parameters, IJSONArray** array) noexcept = 0;
    virtual HRESULT GetOrPostRESTRequestObject(BSTR url, IRESTParameters* parameters,
                                               IJSONObject** object) noexcept = 0;
    /// Blocks, and answers 1 when it ran to the end. Ranges pair with URLs by position; `tracker` is optional, `flag`
    /// is not read, and a `concurrency` below 1 means 16. The callback gets the URLs with the custom parameters added.
    virtual ULONG DownloadManyStreams(CDownloadManyCallback* callback, std::vector<std::u16string> urls,
                                      CancelTracker* tracker, bool flag, std::vector<ByteRange> ranges,
                                      LONG concurrency) noexcept = 0;
    /// The same for pairs of URL and file, without custom parameters or the cache.
    virtual ULONG DownloadManyFiles(CDownloadManyCallback* callback,
                                    std::vector<std::pair<std::u16string, std::u16string>> urlsAndFiles,
                                    CancelTracker* tracker, bool flag, std::vector<ByteRange> ranges,
                                    LONG concurrency) noexcept = 0;
    /// Whether URL, token, custom parameters and query fit in 2084 characters.
    virtual bool CanSendAsGet(BSTR url, IRESTParameters* parameters) noexcept = 0;
    virtual ULONG DownloadManyStreamsSync(std::vector<std::u16string> urls,
                                          std::unordered_map<std::u16string, Response>& responses) noexcept = 0;
    /// The trace of this connection. It reaches a file only while the process has a component log.
    virtual HRESULT EnableLogging() noexcept = 0;
    virtual HRESULT DisableLogging() noexcept = 0;
};

/// In seconds.
struct IMessageConnectionConfig : Extends<IUnknown, "{A8ABB554-0DEA-48C5-A1C8-76714F8A27F8}"_guid> {
    /// Limits the whole of each call that sends: its redirects, new tokens and repetitions included. In a batch it
    /// limits each download. A value below 1 means the user's default.
    virtual HRESULT put_HttpTimeout(LONG seconds) noexcept = 0;
    virtual HRESULT get_HttpTimeout(LONG* seconds) noexcept = 0;
    /// Above 0, limits a download to a file in place of the HTTP time-out.
    virtual HRESULT put_DownloadTimeout(LONG seconds) noexcept = 0;
    virtual HRESULT get_DownloadTimeout(LONG* seconds) noexcept = 0;
};

struct IMessageConnectionHttp : Extends<IUnknown, "{66C17075-1752-45DB-B045-B35E0B4B74AB}"_guid> {
    /// The optional `options` are "RESPONSE_TYPE", "OUTPUT_FILE" and "UseInMemoryCacheForErrors". Once the request
    /// has passed the checks there is a response, also on failure.
    virtual HRESULT SendHttpRequest(IHttpRequest* request, IPropertySet* options,
                                    IHttpResponse** response) noexcept = 0;
};

/// A server's error object is a failure with its text as error information, and is still handed out. Parameters and
/// outs are optional.
struct IMessageConnectionREST : Extends<IUnknown, "{F3187322-24C0-4A07-96D1-6C74EDC0E9BF}"_guid> {
    virtual HRESULT SendRESTRequest(BSTR url, LONG method, IRESTParameters* parameters,
                                    IJSONObject** object) noexcept = 0;
    virtual HRESULT SendRESTRequest2(BSTR url, LONG method, IRESTParameters* parameters,
                                     IJSONArray** array) noexcept = 0;
    virtual HRESULT SendRESTRequest3(BSTR url, LONG method, IRESTParameters* parameters, IStream** body) noexcept = 0;
    virtual HRESULT SendMultipartPostRequest(BSTR url, IPropertySetArray* parts, IJSONObject** object) noexcept = 0;
    /// A JSON array or a JSON object.
    virtual HRESULT SendRESTRequest4(BSTR url, LONG method, IRESTParameters* parameters, IUnknown** json) noexcept = 0;
};

/// A switch is turned on by VARIANT_TRUE alone; only `put_DisableTokenRefresh` takes any value but 0.
struct IMessageConnectionImpl : Extends<IUnknown, "{A4AED16C-C41D-4132-AE29-8164C3B95AAD}"_guid> {
    virtual HRESULT get_UsesTokenService(VARIANT_BOOL* uses) noexcept = 0;
    virtual HRESULT NotImplemented() noexcept = 0;
    /// Fetches nothing: the token is null when there is none yet. `url` is not read.
    virtual HRESULT GetToken(BSTR url, BSTR* token, BSTR* referer) noexcept = 0;
    virtual HRESULT RefreshToken() noexcept = 0;
    virtual HRESULT put_FollowRedirects(VARIANT_BOOL on) noexcept = 0;
    virtual HRESULT get_FollowRedirects(VARIANT_BOOL* on) noexcept = 0;
    virtual HRESULT put_AcceptCompression(VARIANT_BOOL on) noexcept = 0;
    virtual HRESULT get_AcceptCompression(VARIANT_BOOL* on) noexcept = 0;
    /// Answers may be stored in the cache. On at first.
    virtual HRESULT put_ConnectionFlagA(VARIANT_BOOL on) noexcept = 0;
    virtual HRESULT get_ConnectionFlagA(VARIANT_BOOL* on) noexcept = 0;
    /// A cached answer that is found becomes stale, and the request goes to the server.
    virtual HRESULT put_ConnectionFlagB(VARIANT_BOOL on) noexcept = 0;
    virtual HRESULT get_ConnectionFlagB(VARIANT_BOOL* on) noexcept = 0;
    /// The process's cache of GET and POST answers: 256 MiB, without expiry, kept apart by identity, by trust in
    /// certificates and by the request headers that an answer names in Vary. Once a connection has been given a
    /// cookie, it shares no answer with another. Answers with "Vary: *", no-store or private are not kept.
    virtual HRESULT put_UseInMemoryCache(VARIANT_BOOL on) noexcept = 0;
    virtual HRESULT get_UseInMemoryCache(VARIANT_BOOL* on) noexcept = 0;
    /// Accepts any certificate for that scheme, host and port, at and below that path.
    virtual HRESULT AddAcceptInvalidCertUrl(BSTR url) noexcept = 0;
    virtual HRESULT put_DisableTokenRefresh(VARIANT_BOOL on) noexcept = 0;
    virtual HRESULT get_DisableTokenRefresh(VARIANT_BOOL* on) noexcept = 0;
    /// The token travels as "Authorization: Bearer", not as the query parameter "token".
    virtual HRESULT put_AppendTokenToRequestHeader(VARIANT_BOOL on) noexcept = 0;
    virtual HRESULT get_AppendTokenToRequestHeader(VARIANT_BOOL* on) noexcept = 0;
    /// E_FAIL and 0 for a code that belongs to no status.
    virtual HRESULT GetHttpStatusFromHResult(HRESULT result, LONG* status) noexcept = 0;
    /// Null when there are none.
    virtual HRESULT get_CustomParameters(BSTR* parameters) noexcept = 0;
};

/// Percent-encoding of UTF-8.
struct IHttpUtility : Extends<IUnknown, "{66910371-0507-422C-ABFD-5DB0FE198A3A}"_guid> {
    virtual HRESULT UrlEncode(BSTR text, BSTR* encoded) noexcept = 0;
    /// E_FAIL for a malformed escape.
    virtual HRESULT UrlDecode(BSTR text, BSTR* decoded) noexcept = 0;
};

/// `ProxyServerInfo`, one per thread. It reads the registry once, on `Load` or the first getter, over what was put.
struct IProxyServerInfo : Extends<IUnknown, "{FC221FF0-1240-43A0-8D76-3E917D029CE6}"_guid> {
    /// An empty name or password falls back on the one stored for the process.
    virtual HRESULT get_Username(BSTR* name) noexcept = 0;
    virtual HRESULT put_Username(BSTR name) noexcept = 0;
    virtual HRESULT get_Password(BSTR* password) noexcept = 0;
    virtual HRESULT put_Password(BSTR password) noexcept = 0;
    /// "host:port", or "http=host:port;https=host:port".
    virtual HRESULT get_Address(BSTR* address) noexcept = 0;
    virtual HRESULT put_Address(BSTR address) noexcept = 0;
    virtual HRESULT get_Enabled(VARIANT_BOOL* enabled) noexcept = 0;
    virtual HRESULT put_Enabled(VARIANT_BOOL enabled) noexcept = 0;
    virtual HRESULT Load() noexcept = 0;
    /// Stores address and switch only when the registry value UseLibCurl is 1; `WriteSettings` always does.
    virtual HRESULT Save() noexcept = 0;
};

struct IProxyServerInfo2 : Extends<IProxyServerInfo, "{E724E8B4-F2FB-40EA-BF7E-EB296DB6ACDA}"_guid> {
    /// Kept for the host; the library does not read it.
    virtual HRESULT get_ProcessFlag(VARIANT_BOOL* flag) noexcept = 0;
    virtual HRESULT put_ProcessFlag(VARIANT_BOOL flag) noexcept = 0;
    /// Makes this object's name and password those of the process.
    virtual HRESULT StoreSessionCredentials() noexcept = 0;
};

struct IProxyServerInfoImpl : Extends<IUnknown, "{930530EC-FD4B-414B-B4C4-C229A917FF22}"_guid> {
    virtual HRESULT WriteSettings(HKEY root) noexcept = 0;
    virtual HRESULT ReadSettings(HKEY root) noexcept = 0;
};

/// `SSLInfo`: how new connections verify servers.
struct ISSLInfo : Extends<IUnknown, "{0DBCFAFE-4724-416C-A4CD-C0EED8CA7D87}"_guid> {
    virtual HRESULT get_VerifyPeer(VARIANT_BOOL* verify) noexcept = 0;
    virtual HRESULT put_VerifyPeer(VARIANT_BOOL verify) noexcept = 0;
    /// A PEM file of authorities. The empty path, and the default one while it names no file, mean the system's.
    virtual HRESULT get_CertPath(BSTR* path) noexcept = 0;
    virtual HRESULT put_CertPath(BSTR path) noexcept = 0;
    /// Fails when nothing was saved.
    virtual HRESULT Load() noexcept = 0;
    virtual HRESULT Save() noexcept = 0;
};

struct ISSLInfoImpl : Extends<IUnknown, "{FB8816F5-BC6A-468D-8FD3-55276A054D2B}"_guid> {
    virtual HRESULT WriteSettings(HKEY root) noexcept = 0;
    virtual HRESULT ReadSettings(HKEY root) noexcept = 0;
};

struct IMessageSupportHelperImpl : Extends<IUnknown, "{FAB36AF5-732D-4717-98CC-B05D3CD0AF8C}"_guid> {
    /// The user's default, read once for each object. E_INVALIDARG for null.
    virtual HRESULT get_HttpTimeout(LONG* seconds) noexcept = 0;
};

/// `TovSignonHelper`. Each method answers E_FAIL unless `proof` is `kCallerProof` of the build's vemo/caller_proof.h.
struct ITovSignonHelper : Extends<IUnknown, "{7F233DBE-1118-45AC-97C7-DAD42D732DAE}"_guid> {
    /// The override in the registry, or an empty text. `second` is always empty.
    virtual HRESULT get_AppID(BSTR proof, BSTR* id, BSTR* second) noexcept = 0;
    /// A byte array that only this user can decrypt, and that serves as "PASSWORD" or "PROXYPASSWORD".
    virtual HRESULT EncryptString(BSTR proof, BSTR text, VARIANT* cipher) noexcept = 0;
    virtual HRESULT DecryptString(BSTR proof, VARIANT cipher, BSTR* text) noexcept = 0;
};

// Classes that a host may register. The library never calls a reserved slot, and clears the extra outs unread.

inline constexpr CLSID CLSID_SSLDialog = "{BEE27267-BDA2-4FC7-889A-EADF6F759D4B}"_guid;
inline constexpr CLSID CLSID_ConnectDialog = "{25DE46B1-D417-4A0D-8CE9-13476C06538D}"_guid;
inline constexpr CLSID CLSID_ProxyDialog = "{57532BAD-E31F-4C21-B7A0-DA5DAC4D743F}"_guid;
inline constexpr CLSID CLSID_CredentialStore = "{3FA5A2BB-38E0-4446-934B-75E03E8C14A6}"_guid;

struct IConnectionDialog : Extends<IUnknown, "{1326EDF4-B0A3-47CF-8CF1-B8C3AC885A87}"_guid> {
    /// Writes the user's choices into the set, or into `ProxyServerInfo`. Fails when the user cancels.
    virtual HRESULT Show(void* ownerWindow, IPropertySet* properties) noexcept = 0;
};

struct IPortalTokenStore : Extends<IUnknown, "{34DCDBC7-DCA5-43D4-BC28-D532446B9141}"_guid> {
    /// May ask the user to sign in.
    virtual HRESULT RenewPortalToken(void* unused1, void* unused2, BSTR portalUrl, BSTR* token, BSTR* referer,
                                     VARIANT* extra1, VARIANT* extra2) noexcept = 0;
    virtual void Reserved4() noexcept {}
    virtual void Reserved5() noexcept {}
    virtual void Reserved6() noexcept {}
    virtual void Reserved7() noexcept {}
    virtual void Reserved8() noexcept {}
    virtual void Reserved9() noexcept {}
    virtual void Reserved10() noexcept {}
    virtual HRESULT GetPortalToken(void* unused, BSTR portalUrl, BSTR* token, BSTR* referer,
                                   VARIANT* extra) noexcept = 0;
    virtual void Reserved12() noexcept {}
    virtual void Reserved13() noexcept {}
    virtual void Reserved14() noexcept {}
    virtual void Reserved15() noexcept {}
    virtual HRESULT GetServerToken(BSTR portalUrl, BSTR serverUrl, BSTR* token, BSTR* referer, VARIANT* extra,
                                   VARIANT_BOOL* requiresSsl) noexcept = 0;
};

struct IOAuthTokenStore : Extends<IUnknown, "{658EDCC0-B92F-11ED-AFA1-0242AC120002}"_guid> {
    virtual void Reserved3() noexcept {}
    virtual void Reserved4() noexcept {}
    virtual void Reserved5() noexcept {}
    virtual void Reserved6() noexcept {}
    virtual void Reserved7() noexcept {}
    virtual void Reserved8() noexcept {}
    virtual void Reserved9() noexcept {}
    virtual void Reserved10() noexcept {}
    virtual void Reserved11() noexcept {}
    virtual void Reserved12() noexcept {}
    virtual void Reserved13() noexcept {}
    virtual void Reserved14() noexcept {}
    virtual void Reserved15() noexcept {}
    virtual void Reserved16() noexcept {}
    /// An object with the member "access_token".
    virtual HRESULT GetOAuthToken(BSTR connectionName, BSTR scope, IJSONObject** answer) noexcept = 0;
};

}  // namespace vemo
