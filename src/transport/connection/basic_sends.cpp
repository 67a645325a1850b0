#include "transport/connection/basic_sends.h"

#include "hubkit/base_library/event_log.h"
#include "hubkit/format.h"
#include "transport/connection/server_errors.h"
#include "transport/http/url_text.h"
#include "transport/tokens/authorization.h"
#include "transport/trace/secret_mask.h"

namespace vemo {
namespace {

void LogRefusal(const ConnectionState& state, StringView url) {
    if (!EventLog::IsEnabled() && !state.trace.IsEnabled()) return;
    const String text = Format("Request failed with '{} token' with no re-attempt: {}",
                               state.connection->headers.token.empty() ? "missing" : "invalid", MaskUrl(url));
    EventLog::Write(EventLog::Type::FailedRequest, text);
    state.trace.LogLine(ToUtf8(text), url);
}

void LogParts(const Trace& trace, StringView url, IPropertySetArray* parts) {
    if (!trace.IsEnabled()) return;
    trace.LogLine("MultipartPostBasic: Entry", url);
    trace.LogLine("MultipartPostBasic", u"Called MultipartPostBasic");
    trace.LogLine("MultipartPostBasic URL", url);
    if (!parts) trace.LogLine("MultipartPostBasic Parts", u"pParts is null");
    if (LONG count = 0; parts && SUCCEEDED(parts->get_Count(&count)))
        trace.LogLine("MultipartPostBasic PartsCount", count);
}

SendResult Failure(HRESULT result, bool tokenRefused = false) noexcept { return {result, nullptr, tokenRefused}; }
constexpr bool kTokenRefused = true;

}  // namespace

SendResult SendBasic(ConnectionState& state, StringView url, LONG method, IStream* body, StringView file) {
    const String escaped = EscapeUrlSpaces(url);
    const String target = AppendQueryToUrl(escaped, state.customParameters);
    state.trace.LogLine("MessageConnection::SetTokenAndReferer", escaped);

    const HttpConnection::CallLimit limit(*state.connection, !file.empty());
    ComPtr<IStream> response;
    LONG status = 0;
    for (int refreshes = 0;; ++refreshes) {
        if (const HRESULT placed = SetTokenAndReferer(state, escaped); FAILED(placed)) return Failure(placed);
        state.connection->Send(target, method, body, response, file);
        status = CheckResponseForError(state, state.connection->lastAnswer, response.get());
        state.trace.LogLine("statusCode", status);
        state.RememberAcceptedCertificate(*state.connection);

        if (!HttpStatus::IsTokenFailure(status) || refreshes == kMostTokenRefreshes) break;
        if (state.disableTokenRefresh) {
            LogRefusal(state, target);
            break;
        }
        if (const HRESULT refreshed = RefreshAuthToken(state, url); FAILED(refreshed)) {
            state.trace.LogLine("RefreshAuthToken failed", url);
            return Failure(refreshed, kTokenRefused);
        }
    }
    state.trace.LogLine("CheckHTTPStatusCode", status);
    return {MapHttpStatus(status), std::move(response), HttpStatus::IsTokenFailure(status)};
}

SendResult MultipartPostBasic(ConnectionState& state, BSTR url, IPropertySetArray* parts, bool hasOut) {
    constexpr std::string_view kName = "MultipartPostBasic";
    const Trace& trace = state.trace;
    LogParts(trace, View(url), parts);
    state.connection->lastAnswer = {};
    if (!url || !parts || !hasOut) return Failure(trace.LogFailure(E_POINTER, kName, "Invalid arguments", View(url)));
    if (View(url).empty()) return Failure(trace.LogFailure(E_INVALIDARG, kName, "Empty URL", {}));

    const String escaped = EscapeUrlSpaces(View(url));
    const String target = AppendQueryToUrl(escaped, state.customParameters);
    trace.LogStep(kName, "SetTokenAndReferer", escaped);
    if (!state.customParameters.empty()) trace.LogStep(kName, "Custom parameters added", target);

    const HttpConnection::CallLimit limit(*state.connection);
    ComPtr<IStream> response;
    LONG status = 0;
    for (int refreshes = 0;; ++refreshes) {
        if (const HRESULT placed = SetTokenAndReferer(state, escaped); FAILED(placed)) return Failure(placed);
        status = state.connection->PostMultipart(target, *parts, response);
        trace.LogLine(refreshes == 0 ? "MultipartPostBasic StatusCode" : "MultipartPostBasic Retry StatusCode", status);
        status = CheckResponseForError(state, state.connection->lastAnswer, response.get());
        state.RememberAcceptedCertificate(*state.connection);

        // Hosts that switch refreshing off still have uploads renew their token, as the old connection did.
        if (!HttpStatus::IsTokenFailure(status) || refreshes == kMostTokenRefreshes) break;
        trace.LogStep(kName, "RefreshAuthToken attempt", View(url));
        if (const HRESULT refreshed = RefreshAuthToken(state, View(url)); FAILED(refreshed))
            return Failure(refreshed, kTokenRefused);
    }
    const HRESULT result = trace.LogFailure(MapHttpStatus(status), kName, "CheckHTTPStatusCode failed", View(url));
    if (FAILED(result)) return Failure(result, HttpStatus::IsTokenFailure(status));
    trace.LogStep(kName, response ? "Success" : "No response stream", View(url));
    return {S_OK, std::move(response)};
}

}  // namespace vemo
