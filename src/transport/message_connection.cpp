#include "transport/message_connection.h"

#include "messages/http/http_errors.h"
#include "messages/http/url_encoding.h"
#include "transport/connection/connection_properties.h"
#include "transport/connection/downloads.h"
#include "transport/connection/generic_request.h"
#include "transport/connection/many_downloads.h"
#include "transport/connection/message_sends.h"
#include "transport/connection/rest_sends.h"
#include "transport/http/url_text.h"
#include "transport/tokens/authorization.h"

namespace vemo {
namespace {

BString NullWhenEmpty(StringView text) { return text.empty() ? BString() : BString(text); }

HRESULT ReportCodingFailure(StringId pattern, BSTR text) {
    return ReportConnectionError(E_FAIL, FormatMessage(LoadString(pattern), {View(text)}), IHttpUtility::kIID);
}

}  // namespace

HRESULT MessageConnection::putref_ConnectionProperties(IPropertySet* properties) noexcept {
    if (!properties) return E_INVALIDARG;
    m_state.props = properties;
    return Run(ApplyConnectionProperties);
}

HRESULT MessageConnection::Send(BSTR url, ISystemMessage* request, ISystemMessage** response) noexcept {
    return Run(sends::Send, url, request, response);
}

HRESULT MessageConnection::GetFile(BSTR url, IStream** body) noexcept {
    return Run(downloads::DownloadRangeToStream, "GetFile", url, ByteRange(), body);
}

HRESULT MessageConnection::CheckUrl(BSTR url, VARIANT_BOOL* ok) noexcept { return Run(sends::CheckUrl, url, ok); }

HRESULT MessageConnection::CreateMessage(ISystemMessage** message) noexcept {
    return Run(sends::CreateMessage, message);
}

HRESULT MessageConnection::GetFile2(BSTR url, BSTR file) noexcept {
    return Run(downloads::DownloadRangeToFile, "GetFile2", url, ByteRange(), file);
}

HRESULT MessageConnection::SendRaw(BSTR url, IStream* request, IStream** response) noexcept {
    return Run(sends::SendRaw, url, request, response);
}

HRESULT MessageConnection::GetHttpResponseHeaders(BSTR* block) noexcept {
    return Run(sends::GetHttpResponseHeaders, block);
}

HRESULT MessageConnection::GetFileWithPrompt(BSTR url, BSTR file) noexcept {
    return Run(downloads::GetFileWithPrompt, url, file);
}

HRESULT MessageConnection::Delete(BSTR url, IStream** response) noexcept { return Run(sends::Delete, url, response); }

HRESULT MessageConnection::MultipartPost(BSTR url, IPropertySetArray* parts, IStream** response) noexcept {
    return Run(sends::MultipartPost, url, parts, response);
}

HRESULT MessageConnection::ConditionalGet(BSTR url, BSTR tag1, BSTR tag2, IStream** body, DATE* expiry, LONG* maxAge,
                                          BSTR* newTag) noexcept {
    return Run(downloads::ConditionalGet, url, tag1, tag2, body, expiry, maxAge, newTag);
}

HRESULT MessageConnection::GetFileWithRange(BSTR url, LONGLONG first, LONGLONG last, BSTR file) noexcept {
    return Run(downloads::DownloadRangeToFile, "GetFileWithRange", url, ByteRange{first, last}, file);
}

HRESULT MessageConnection::GetFileWithRangeStream(BSTR url, LONGLONG first, LONGLONG last, IStream** body) noexcept {
    return Run(downloads::DownloadRangeToStream, "GetFileWithRangeStream", url, ByteRange{first, last}, body);
}

HRESULT MessageConnection::GetOrPostRESTRequestStream(BSTR url, IRESTParameters* parameters, IStream** body) noexcept {
    return Run(rest::GetOrPostRESTRequest<IStream>, url, parameters, body);
}

HRESULT MessageConnection::GetOrPostRESTRequestArray(BSTR url, IRESTParameters* parameters,
                                                     IJSONArray** array) noexcept {
    return Run(rest::GetOrPostRESTRequest<IJSONArray>, url, parameters, array);
}

HRESULT MessageConnection::GetOrPostRESTRequestObject(BSTR url, IRESTParameters* parameters,
                                                      IJSONObject** object) noexcept {
    return Run(rest::GetOrPostRESTRequest<IJSONObject>, url, parameters, object);
}

HRESULT MessageConnection::SendRESTRequest(BSTR url, LONG method, IRESTParameters* parameters,
                                           IJSONObject** object) noexcept {
    return Run(rest::SendRESTRequest<IJSONObject>, url, method, parameters, object);
}

HRESULT MessageConnection::SendRESTRequest2(BSTR url, LONG method, IRESTParameters* parameters,
                                            IJSONArray** array) noexcept {
    return Run(rest::SendRESTRequest<IJSONArray>, url, method, parameters, array);
}

HRESULT MessageConnection::SendRESTRequest3(BSTR url, LONG method, IRESTParameters* parameters,
                                            IStream** body) noexcept {
    return Run(rest::SendRESTRequest<IStream>, url, method, parameters, body);
}

HRESULT MessageConnection::SendMultipartPostRequest(BSTR url, IPropertySetArray* parts, IJSONObject** object) noexcept {
    return Run(rest::SendMultipartPostRequest, url, parts, object);
}

HRESULT MessageConnection::SendRESTRequest4(BSTR url, LONG method, IRESTParameters* parameters,
                                            IUnknown** json) noexcept {
    return Run(rest::SendRESTRequest<IUnknown>, url, method, parameters, json);
}

ULONG MessageConnection::DownloadManyStreams(CDownloadManyCallback* callback, std::vector<String> urls,
                                             CancelTracker* tracker, bool, std::vector<ByteRange> ranges,
                                             LONG concurrency) noexcept try {
    return callback &&
           downloads::DownloadManyStreams(m_state, *callback, urls, {tracker, std::move(ranges), concurrency});
} catch (...) {
    return 0;
}

ULONG MessageConnection::DownloadManyFiles(CDownloadManyCallback* callback,
                                           std::vector<std::pair<String, String>> urlsAndFiles, CancelTracker* tracker,
                                           bool, std::vector<ByteRange> ranges, LONG concurrency) noexcept try {
    return callback &&
           downloads::DownloadManyFiles(m_state, *callback, urlsAndFiles, {tracker, std::move(ranges), concurrency});
} catch (...) {
    return 0;
}

ULONG MessageConnection::DownloadManyStreamsSync(std::vector<String> urls,
                                                 std::unordered_map<String, Response>& responses) noexcept try {
    return downloads::DownloadManyStreamsSync(m_state, urls, responses);
} catch (...) {
    return 0;
}

bool MessageConnection::CanSendAsGet(BSTR url, IRESTParameters* parameters) noexcept try {
    return rest::CanSendAsGet(m_state, url, parameters);
} catch (...) {
    return false;
}

HRESULT MessageConnection::EnableLogging() noexcept {
    m_state.trace.Enable(true);
    return S_OK;
}

HRESULT MessageConnection::DisableLogging() noexcept {
    m_state.trace.Enable(false);
    return S_OK;
}

HRESULT MessageConnection::put_HttpTimeout(LONG seconds) noexcept try {
    m_state.connection->SetTimeOut(seconds);
    if (m_state.props) m_state.props->SetProperty(u"HTTPTIMEOUT"_bstr, Variant(m_settings.timeOut));
    return S_OK;
}
CATCH_RETURN

HRESULT MessageConnection::SendHttpRequest(IHttpRequest* request, IPropertySet* options,
                                           IHttpResponse** response) noexcept try {
    RETURN_IF_NULL(request && response);
    *response = nullptr;
    ComPtr<IHttpResponse> answer;
    const HRESULT result = SendGenericRequest(m_state, *request, options, answer);
    *response = answer.detach();
    return result;
}
CATCH_RETURN

HRESULT MessageConnection::get_UsesTokenService(VARIANT_BOOL* uses) noexcept try {
    return CopyOut(!m_state.GetTokenServiceUrl().empty(), uses);
}
CATCH_RETURN

HRESULT MessageConnection::GetToken(BSTR, BSTR* token, BSTR* referer) noexcept try {
    RETURN_IF_NULL(token && referer);
    // Hosts ask before any sign-in, and take no token as S_OK with null texts.
    *token = *referer = nullptr;
    const Token current = GetCurrentToken(m_state);
    BString value = NullWhenEmpty(current.value);
    *referer = NullWhenEmpty(current.referer).detach();
    *token = value.detach();
    return S_OK;
}
CATCH_RETURN

HRESULT MessageConnection::RefreshToken() noexcept { return Run(RefreshAuthToken, StringView()); }

HRESULT MessageConnection::AddAcceptInvalidCertUrl(BSTR url) noexcept try {
    if (View(url).empty()) return E_INVALIDARG;
    AcceptInvalidCertUrl(m_settings, View(url));
    return S_OK;
}
CATCH_RETURN

HRESULT MessageConnection::GetHttpStatusFromHResult(HRESULT result, LONG* status) noexcept {
    const HttpError* row = FindHttpErrorByResult(result);
    RETURN_IF_FAILED(CopyOut(row ? row->status : 0, status));
    return row ? S_OK : E_FAIL;
}

HRESULT MessageConnection::get_CustomParameters(BSTR* parameters) noexcept {
    RETURN_IF_NULL(parameters);
    *parameters = nullptr;
    return m_state.customParameters.empty() ? S_OK : CopyOut(m_state.customParameters, parameters);
}

HRESULT MessageConnection::UrlEncode(BSTR text, BSTR* encoded) noexcept try {
    RETURN_IF_NULL(encoded);
    *encoded = nullptr;
    if (SUCCEEDED(CopyOut(UrlEncodeValue(View(text)), encoded))) return S_OK;
    return ReportCodingFailure(StringId::UrlEncodingFailed, text);
}
CATCH_RETURN

HRESULT MessageConnection::UrlDecode(BSTR text, BSTR* decoded) noexcept try {
    RETURN_IF_NULL(decoded);
    *decoded = nullptr;
    const auto result = UrlDecodeValue(View(text));
    return result ? CopyOut(*result, decoded) : ReportCodingFailure(StringId::UrlDecodingFailed, text);
}
CATCH_RETURN

}  // namespace vemo
