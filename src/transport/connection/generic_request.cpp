#include "transport/connection/generic_request.h"

#include "hubkit/stream_io.h"
#include "messages/http/http_headers.h"
#include "messages/rest/rest_response.h"
#include "transport/connection/basic_sends.h"
#include "transport/connection/cache_request.h"
#include "transport/connection/output_file.h"
#include "transport/http/header_lines.h"

namespace vemo {
namespace {

HRESULT Refuse(HRESULT result, StringView text) noexcept {
    return ReportConnectionError(result, text, IMessageConnectionHttp::kIID);
}

class GenericRequest {
public:
    GenericRequest(ConnectionState& state, IHttpRequest& request, ComPtr<IHttpResponse>& response) noexcept
        : m_state(state), m_request(request), m_response(response) {}

    /// Checks everything, and only then deletes the old output file.
    HRESULT Prepare(const PropertyReader& options);
    HRESULT Send();

private:
    HRESULT ReadOptions(const PropertyReader& options);
    HRESULT CopyHeaders();
    SendResult SendToServer();
    HRESULT Respond(const HttpAnswer& answer, IStream* body);

    ConnectionState& m_state;
    IHttpRequest& m_request;
    ComPtr<IHttpResponse>& m_response;
    VARIANT_BOOL m_multipart = VARIANT_FALSE;
    LONG m_method = vemoHttpGet;
    BString m_url;
    ComPtr<IMemoryBlobStream3> m_body;
    String m_outputFile;  ///< Empty when the answer is wanted as a stream.
    bool m_cachesErrors = false;
};

HRESULT GenericRequest::ReadOptions(const PropertyReader& options) {
    const LONG type = options.Long(u"RESPONSE_TYPE"_bstr).value_or(vemoHttpRespTypeStream);
    if (type == vemoHttpRespTypeFile) {
        if (m_multipart) return Refuse(E_INVALIDARG, u"OUTPUT_FILE not supported for multipart post requests.");
        m_outputFile = options.TextOrEmpty(u"OUTPUT_FILE"_bstr);
        if (m_outputFile.empty())
            return Refuse(E_INVALIDARG, u"OUTPUT_FILE send option required when using vemoHttpRespTypeFile.");
        if (!FolderExistsFor(m_outputFile)) return Refuse(E_INVALIDARG, u"OUTPUT_FILE's folder isn't found.");
    } else if (type != vemoHttpRespTypeStream) {
        return E_INVALIDARG;
    }
    // On for any non-zero value, where other switches need VARIANT_TRUE: hosts have always passed 1 for it.
    m_cachesErrors = options.Boolean(u"UseInMemoryCacheForErrors"_bstr).value_or(VARIANT_FALSE) != VARIANT_FALSE;
    return S_OK;
}

HRESULT GenericRequest::CopyHeaders() {
    m_state.connection->headers.Clear();
    std::vector<BString> lines;
    RETURN_IF_FAILED(GetHeaderLines(m_request, lines));
    for (const BString& line : lines) RETURN_IF_FAILED(m_state.connection->headers.Add(line.view()));
    return S_OK;
}

HRESULT GenericRequest::Prepare(const PropertyReader& options) {
    RETURN_IF_FAILED(m_request.get_IsMultipart(&m_multipart));
    RETURN_IF_FAILED(ReadOptions(options));
    RETURN_IF_FAILED(CopyHeaders());
    RETURN_IF_FAILED(m_request.get_Method(&m_method));
    if (m_method < vemoHttpPost || m_method > vemoHttpHead) return Refuse(E_NOTIMPL, u"Http operation not supported.");
    RETURN_IF_FAILED(m_request.get_URL(m_url.put()));
    if (m_url.empty()) return Refuse(E_INVALIDARG, u"Empty url.");
    if (m_method == vemoHttpPost || m_method == vemoHttpPut) RETURN_IF_FAILED(m_request.get_Body(m_body.put()));
    if (m_body) RETURN_IF_FAILED(Rewind(*m_body));
    if (m_outputFile.empty() || RemoveOldFile(m_outputFile)) return S_OK;
    return Refuse(E_ACCESSDENIED, u"Unable to delete output file.");
}

SendResult GenericRequest::SendToServer() {
    if (!m_multipart) return SendBasic(m_state, m_url.view(), m_method, m_body.get(), m_outputFile);
    ComPtr<IUnknown> parts;
    m_request.get_MultipartParts(parts.put());
    return MultipartPostBasic(m_state, m_url, Query<IPropertySetArray>(parts).get());
}

/// There is a response even when the headers cannot be parsed.
HRESULT GenericRequest::Respond(const HttpAnswer& answer, IStream* body) {
    const auto headers = Make<HttpHeaders>();
    const HRESULT parsed = headers->ParseLines(answer.headers);
    const LONG type = m_outputFile.empty() ? vemoHttpRespTypeStream : vemoHttpRespTypeFile;
    const StringView path = m_outputFile.empty() ? StringView() : m_outputFile;
    if (Query<IRESTRequest>(&m_request)) {
        m_response = Make<RESTResponse>(type, headers.get(), answer.status, answer.description, body, path);
    } else {
        m_response = Make<HttpResponse>(type, headers.get(), answer.status, answer.description, body, path);
    }
    return parsed;
}

HRESULT GenericRequest::Send() {
    std::optional<CacheRequest> cache;
    if (m_outputFile.empty() && !m_multipart && IsCacheableRequest(m_state, m_method, m_body.get()))
        cache.emplace(m_state, m_url.view(), m_body.get());
    if (const auto hit = cache ? cache->CacheLookup() : nullptr) {
        ComPtr<IMemoryBlobStream> body;
        RETURN_IF_FAILED(CreateBlobStream(hit->body, body));
        RETURN_IF_FAILED(Respond(hit->answer, body.get()));
        return MapHttpStatus(hit->answer.status);
    }

    const SendResult sent = SendToServer();
    const HttpAnswer& answer = m_state.connection->lastAnswer;
    const HRESULT parsed = Respond(answer, sent.body.get());
    const HRESULT result = sent.result == S_OK ? parsed : sent.result;
    if (cache && !sent.tokenRefused && (result == S_OK || m_cachesErrors)) cache->CacheInsert(answer, sent.body.get());
    return result;
}

}  // namespace

HRESULT SendGenericRequest(ConnectionState& state, IHttpRequest& request, IPropertySet* options,
                           ComPtr<IHttpResponse>& response) {
    state.DumpState();
    state.trace.LogRequest(request, options);
    GenericRequest generic(state, request, response);
    RETURN_IF_FAILED(generic.Prepare(PropertyReader(options)));
    return generic.Send();
}

}  // namespace vemo
