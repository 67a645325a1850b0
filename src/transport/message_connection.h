#pragma once

#include "module/component.h"
#include "transport/connection/connection_state.h"

namespace vemo {

/// The client of every call to a server. It is a shell around its state: the work is done in connection/ and tokens/.
class MessageConnection final : public Component<MessageConnection, IMessageConnection5, ICPPMessageConnection,
                                                 IMessageConnectionConfig, ISupportErrorInfo, IMessageConnectionHttp,
                                                 IMessageConnectionREST, IMessageConnectionImpl, IHttpUtility> {
public:
    static constexpr ClassInfo kClass{CLSID_MessageConnection, u"MessageConnection", kConnectionErrorSource};

    HRESULT get_ConnectionProperties(IPropertySet** properties) noexcept override {
        return m_state.props.CopyTo(properties);
    }
    HRESULT putref_ConnectionProperties(IPropertySet* properties) noexcept override;
    HRESULT Send(BSTR url, ISystemMessage* request, ISystemMessage** response) noexcept override;
    HRESULT GetFile(BSTR url, IStream** body) noexcept override;
    HRESULT CheckUrl(BSTR url, VARIANT_BOOL* ok) noexcept override;
    HRESULT CreateMessage(ISystemMessage** message) noexcept override;
    HRESULT GetFile2(BSTR url, BSTR file) noexcept override;
    HRESULT SendRaw(BSTR url, IStream* request, IStream** response) noexcept override;
    HRESULT GetHttpResponseHeaders(BSTR* block) noexcept override;
    HRESULT GetFileWithPrompt(BSTR url, BSTR file) noexcept override;
    HRESULT Delete(BSTR url, IStream** response) noexcept override;
    HRESULT MultipartPost(BSTR url, IPropertySetArray* parts, IStream** response) noexcept override;
    HRESULT ConditionalGet(BSTR url, BSTR tag1, BSTR tag2, IStream** body, DATE* expiry, LONG* maxAge,
                           BSTR* newTag) noexcept override;
    HRESULT GetFileWithRange(BSTR url, LONGLONG first, LONGLONG last, BSTR file) noexcept override;
    HRESULT GetFileWithRangeStream(BSTR url, LONGLONG first, LONGLONG last, IStream** body) noexcept override;

    HRESULT GetOrPostRESTRequestStream(BSTR url, IRESTParameters* parameters, IStream** body) noexcept override;
    HRESULT GetOrPostRESTRequestArray(BSTR url, IRESTParameters* parameters, IJSONArray** array) noexcept override;
    HRESULT GetOrPostRESTRequestObject(BSTR url, IRESTParameters* parameters, IJSONObject** object) noexcept override;
    ULONG DownloadManyStreams(CDownloadManyCallback* callback, std::vector<String> urls, CancelTracker* tracker, bool,
                              std::vector<ByteRange> ranges, LONG concurrency) noexcept override;
    ULONG DownloadManyFiles(CDownloadManyCallback* callback, std::vector<std::pair<String, String>> urlsAndFiles,
                            CancelTracker* tracker, bool, std::vector<ByteRange> ranges,
                            LONG concurrency) noexcept override;
    bool CanSendAsGet(BSTR url, IRESTParameters* parameters) noexcept override;
    ULONG DownloadManyStreamsSync(std::vector<String> urls,
                                  std::unordered_map<String, Response>& responses) noexcept override;
    HRESULT EnableLogging() noexcept override;
    HRESULT DisableLogging() noexcept override;

    HRESULT put_HttpTimeout(LONG seconds) noexcept override;
    HRESULT get_HttpTimeout(LONG* seconds) noexcept override { return CopyOut(m_settings.timeOut, seconds); }
    HRESULT put_DownloadTimeout(LONG seconds) noexcept override { return Store(m_settings.downloadTimeOut, seconds); }
    HRESULT get_DownloadTimeout(LONG* seconds) noexcept override {
        return CopyOut(m_settings.downloadTimeOut, seconds);
    }

    HRESULT InterfaceSupportsErrorInfo(REFIID) noexcept override { return S_OK; }

    HRESULT SendHttpRequest(IHttpRequest* request, IPropertySet* options, IHttpResponse** response) noexcept override;

    HRESULT SendRESTRequest(BSTR url, LONG method, IRESTParameters* parameters, IJSONObject** object) noexcept override;
    HRESULT SendRESTRequest2(BSTR url, LONG method, IRESTParameters* parameters, IJSONArray** array) noexcept override;
    HRESULT SendRESTRequest3(BSTR url, LONG method, IRESTParameters* parameters, IStream** body) noexcept override;
    HRESULT SendMultipartPostRequest(BSTR url, IPropertySetArray* parts, IJSONObject** object) noexcept override;
    HRESULT SendRESTRequest4(BSTR url, LONG method, IRESTParameters* parameters, IUnknown** json) noexcept override;

    HRESULT get_UsesTokenService(VARIANT_BOOL* uses) noexcept override;
    // Hosts written for the old interface find its unused slot answering E_NOTIMPL.
    HRESULT NotImplemented() noexcept override { return E_NOTIMPL; }
    HRESULT GetToken(BSTR url, BSTR* token, BSTR* referer) noexcept override;
    HRESULT RefreshToken() noexcept override;
    // Hosts pass VARIANT_TRUE to these switches, and those that pass 1 have always found the switch left off.
    HRESULT put_FollowRedirects(VARIANT_BOOL on) noexcept override {
        return Store(m_settings.followRedirects, on == VARIANT_TRUE);
    }
    HRESULT get_FollowRedirects(VARIANT_BOOL* on) noexcept override { return CopyOut(m_settings.followRedirects, on); }
    HRESULT put_AcceptCompression(VARIANT_BOOL on) noexcept override {
        return Store(m_settings.acceptCompression, on == VARIANT_TRUE);
    }
    HRESULT get_AcceptCompression(VARIANT_BOOL* on) noexcept override {
        return CopyOut(m_settings.acceptCompression, on);
    }
    HRESULT put_ConnectionFlagA(VARIANT_BOOL on) noexcept override {
        return Store(m_state.storesInCache, on == VARIANT_TRUE);
    }
    HRESULT get_ConnectionFlagA(VARIANT_BOOL* on) noexcept override { return CopyOut(m_state.storesInCache, on); }
    HRESULT put_ConnectionFlagB(VARIANT_BOOL on) noexcept override {
        return Store(m_state.refreshesCache, on == VARIANT_TRUE);
    }
    HRESULT get_ConnectionFlagB(VARIANT_BOOL* on) noexcept override { return CopyOut(m_state.refreshesCache, on); }
    HRESULT put_UseInMemoryCache(VARIANT_BOOL on) noexcept override {
        return Store(m_state.useInMemoryCache, on == VARIANT_TRUE);
    }
    HRESULT get_UseInMemoryCache(VARIANT_BOOL* on) noexcept override { return CopyOut(m_state.useInMemoryCache, on); }
    HRESULT AddAcceptInvalidCertUrl(BSTR url) noexcept override;
    // On for any non-zero value, unlike the switches above: hosts have always passed 1 for it.
    HRESULT put_DisableTokenRefresh(VARIANT_BOOL on) noexcept override {
        return Store(m_state.disableTokenRefresh, on != VARIANT_FALSE);
    }
    HRESULT get_DisableTokenRefresh(VARIANT_BOOL* on) noexcept override {
        return CopyOut(m_state.disableTokenRefresh, on);
    }
    HRESULT put_AppendTokenToRequestHeader(VARIANT_BOOL on) noexcept override {
        return Store(m_settings.appendTokenToRequestHeader, on == VARIANT_TRUE);
    }
    HRESULT get_AppendTokenToRequestHeader(VARIANT_BOOL* on) noexcept override {
        return CopyOut(m_settings.appendTokenToRequestHeader, on);
    }
    HRESULT GetHttpStatusFromHResult(HRESULT result, LONG* status) noexcept override;
    HRESULT get_CustomParameters(BSTR* parameters) noexcept override;

    HRESULT UrlEncode(BSTR text, BSTR* encoded) noexcept override;
    HRESULT UrlDecode(BSTR text, BSTR* decoded) noexcept override;

private:
    /// Calls an operation on the state, and lets no exception out.
    HRESULT Run(auto operation, auto... arguments) noexcept try { return operation(m_state, arguments...); }
    CATCH_RETURN

    ConnectionState m_state;
    HttpSettings& m_settings = m_state.connection->settings;
};

}  // namespace vemo
