#include "transport/connection/rest_sends.h"

#include "messages/rest/rest_support.h"
#include "transport/connection/generic_request.h"
#include "transport/connection/message_sends.h"
#include "transport/connection/server_errors.h"
#include "transport/http/url_text.h"
#include "transport/tokens/authorization.h"

namespace vemo::rest {
namespace {

/// What the trace calls the operations that answer one kind of value.
struct Labels {
    std::string_view send;
    std::string_view conversionFailed;
    std::string_view getOrPost;
};

template <class Out>
constexpr Labels kLabels{"SendRESTRequest4", "Conversion to JSON failed", {}};
template <>
constexpr Labels kLabels<IJSONObject>{"SendRESTRequest", "ConvertToJsonObject failed",
                                      "GetOrPostRESTRequest(IJSONObject)"};
template <>
constexpr Labels kLabels<IJSONArray>{"SendRESTRequest2", "ConvertToJsonArray failed",
                                     "GetOrPostRESTRequest(IJSONArray)"};
template <>
constexpr Labels kLabels<IStream>{"SendRESTRequest3", "get_ResponseStream failed", "GetOrPostRESTRequest(IStream)"};

HRESULT Convert(const Trace&, StringView, IRESTResponse& response, IJSONObject** out) {
    return response.GetJSONObject(out);
}
HRESULT Convert(const Trace&, StringView, IRESTResponse& response, IJSONArray** out) {
    return response.GetJSONArray(out);
}

HRESULT Convert(const Trace& trace, StringView url, IRESTResponse& response, IStream** out) {
    trace.LogLine("SendRESTRequest3: get_ResponseStream called", url);
    return Query<IHttpResponse>(&response)->get_Body(out);
}

HRESULT Convert(const Trace& trace, StringView url, IRESTResponse& response, IUnknown** out) {
    if (ComPtr<IJSONArray> array; SUCCEEDED(response.GetJSONArray(array.put()))) {
        trace.LogLine("SendRESTRequest4: ConvertToJsonArray called", url);
        return Query<IUnknown>(array).CopyTo(out);
    }
    ComPtr<IJSONObject> object;
    RETURN_IF_FAILED(response.GetJSONObject(object.put()));
    trace.LogLine("SendRESTRequest4: ConvertToJsonObject called", url);
    return Query<IUnknown>(object).CopyTo(out);
}

/// There is a response after success, and after a server's error object.
HRESULT SendRESTRequestImpl(ConnectionState& state, BSTR url, LONG method, IRESTParameters* parameters,
                            ComPtr<IRESTResponse>& response) {
    if (View(url).empty()) return E_INVALIDARG;
    ComPtr<IRESTRequest> request;
    RETURN_IF_FAILED(CreateInstanceAs(request, CLSID_RESTRequest));
    RETURN_IF_FAILED(request->BuildRequest(url, method, parameters));
    ComPtr<IHttpResponse> answer;
    RETURN_IF_FAILED(SendGenericRequest(state, *Query<IHttpRequest>(request), nullptr, answer));
    response = Query<IRESTResponse>(answer);

    ComPtr<IStream> body;
    RETURN_IF_FAILED(answer->get_Body(body.put()));
    return body ? ReportRESTError(body.get()) : E_UNEXPECTED;
}

}  // namespace

template <class Out>
HRESULT SendRESTRequest(ConnectionState& state, BSTR url, LONG method, IRESTParameters* parameters, Out** out) {
    constexpr Labels labels = kLabels<Out>;
    if (out) *out = nullptr;
    state.LogEntry(labels.send, View(url));
    ComPtr<IRESTResponse> response;
    const HRESULT sent = SendRESTRequestImpl(state, url, method, parameters, response);
    state.trace.LogStep(labels.send, "SendRESTRequestImpl called", View(url));

    // A conversion that fails must not replace the server's text with its own.
    ComPtr<IErrorInfo> serverError;
    if (FAILED(sent)) GetErrorInfo(0, serverError.put());
    const HRESULT converted = out && response ? Convert(state.trace, View(url), *response, out) : S_OK;
    if (SUCCEEDED(sent)) return state.trace.LogFailure(converted, labels.send, labels.conversionFailed, View(url));
    SetErrorInfo(0, serverError.get());
    return state.trace.LogFailure(sent, labels.send, "SendRESTRequestImpl failed", View(url));
}

template <class Out>
HRESULT GetOrPostRESTRequest(ConnectionState& state, BSTR url, IRESTParameters* parameters, Out** out) {
    state.LogEntry(kLabels<Out>.getOrPost, View(url));
    const LONG method = CanSendAsGet(state, url, parameters) ? vemoHttpGet : vemoHttpPost;
    const HRESULT result = SendRESTRequest(state, url, method, parameters, out);
    return state.trace.LogFailure(result, kLabels<Out>.getOrPost, "Failed", View(url));
}

template HRESULT SendRESTRequest(ConnectionState&, BSTR, LONG, IRESTParameters*, IJSONObject**);
template HRESULT SendRESTRequest(ConnectionState&, BSTR, LONG, IRESTParameters*, IJSONArray**);
template HRESULT SendRESTRequest(ConnectionState&, BSTR, LONG, IRESTParameters*, IStream**);
template HRESULT SendRESTRequest(ConnectionState&, BSTR, LONG, IRESTParameters*, IUnknown**);
template HRESULT GetOrPostRESTRequest(ConnectionState&, BSTR, IRESTParameters*, IJSONObject**);
template HRESULT GetOrPostRESTRequest(ConnectionState&, BSTR, IRESTParameters*, IJSONArray**);
template HRESULT GetOrPostRESTRequest(ConnectionState&, BSTR, IRESTParameters*, IStream**);

HRESULT SendMultipartPostRequest(ConnectionState& state, BSTR url, IPropertySetArray* parts, IJSONObject** out) {
    constexpr std::string_view kName = "SendMultipartPostRequest";
    const auto logged = [&](HRESULT result, std::string_view event) {
        return state.trace.LogFailure(result, kName, event, View(url));
    };
    if (out) *out = nullptr;
    state.LogEntry(kName, View(url));
    if (!parts) return logged(E_POINTER, "Invalid arguments");

    ComPtr<IStream> body;
    const HRESULT posted = sends::MultipartPost(state, url, parts, body.put());
    state.trace.LogStep(kName, "MultipartPost called", View(url));
    RETURN_IF_FAILED(logged(posted, "MultipartPost failed"));
    VARIANT_BOOL isError = VARIANT_FALSE;
    RETURN_IF_FAILED(logged(RESTSupport::IsRESTError(body.get(), &isError), "IsRESTError failed"));
    const HRESULT converted = out && body ? RESTSupport::ConvertToJsonObject(body.get(), out) : S_OK;
    if (isError) return logged(ReportRESTError(body.get()), "REST error detected");
    if (!out) state.trace.LogStep(kName, "Success", View(url));
    return logged(converted, "ConvertToJsonObject failed");
}

bool CanSendAsGet(ConnectionState& state, BSTR url, IRESTParameters* parameters) {
    constexpr StringView kTokenName = u"&token=";
    if (!url) return true;
    std::size_t length =
        View(url).size() + kTokenName.size() + GetCurrentToken(state).value.size() + state.customParameters.size();
    if (const auto builder = Query<ICPPRESTParametersHelper>(parameters))
        length += builder->BuildQueryString().first.size();
    return length <= kLongestUrl;
}

}  // namespace vemo::rest
