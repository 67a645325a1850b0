#include "transport/connection/server_errors.h"

#include <cstring>

#include "hubkit/format.h"
#include "messages/rest/rest_support.h"
#include "transport/http/header_lines.h"
#include "transport/tokens/credential_store.h"
#include "transport/trace/secret_mask.h"

namespace vemo {
namespace {

struct ServerError {
    LONG code = HttpStatus::kServerError;
    String message;
};

std::optional<LONG> CodeOf(IJSONObject& object) noexcept {
    LONG code = 0;
    VARIANT_BOOL found = VARIANT_FALSE;
    return SUCCEEDED(object.GetValueAsLong(u"code"_bstr, &code, &found)) && found ? std::optional(code) : std::nullopt;
}

String MessageOf(IJSONObject& error) {
    auto message = TextMember(error, u"message"_bstr);
    if (!message) return {};
    ComPtr<IJSONArray> details;
    VARIANT_BOOL found = VARIANT_FALSE;
    LONG count = 0;
    if (SUCCEEDED(error.GetValueAsArray(u"details"_bstr, details.put(), &found)) && details) details->get_Count(&count);
    for (LONG i = 0; i < count; ++i) {
        if (BString detail; SUCCEEDED(details->GetValueAsString(i, detail.put(), &found)) && found)
            message->append(u" | ").append(detail.view());
    }
    return *message;
}

/// False when the body certainly holds no JSON object: each encoding that the reader takes spells '{' with this byte.
bool MayHoldObject(IStream& body) noexcept {
    const auto memory = Query<IMemoryBlobStream>(&body);
    BYTE* block = nullptr;
    ULONG size = 0;
    if (!memory || FAILED(memory->ExportToMemory(&block, &size))) return true;
    return size > 0 && std::memchr(block, '{', size);
}

std::optional<ServerError> ParseRESTErrorResponse(IStream& body) {
    // Making a reader costs more than most small answers; one that can hold no object holds no error. Like the reader
    // that fails on it, this leaves no earlier call's error on the thread.
    if (!MayHoldObject(body)) {
        SetErrorInfo(0, nullptr);
        return std::nullopt;
    }
    VARIANT_BOOL isError = VARIANT_FALSE;
    if (FAILED(RESTSupport::IsRESTError(&body, &isError)) || !isError) return std::nullopt;
    ServerError result;
    ComPtr<IJSONObject> root;
    if (FAILED(RESTSupport::ConvertToJsonObject(&body, root.put()))) return result;

    result.code = CodeOf(*root).value_or(result.code);
    ComPtr<IJSONObject> error;
    if (VARIANT_BOOL found = VARIANT_FALSE;
        SUCCEEDED(root->GetValueAsObject(u"error"_bstr, error.put(), &found)) && error)
        result = {CodeOf(*error).value_or(result.code), MessageOf(*error)};
    return result;
}

LONG StatusOf(const ConnectionState& state, LONG errorCode) {
    if (HttpStatus::IsTokenFailure(errorCode)) return errorCode;
    if (state.portalUrl.empty()) return HttpStatus::kOk;
    // A portal refuses a visitor in other words.
    const bool needsToken = errorCode == HttpStatus::kUnauthorized ||
                            (errorCode == HttpStatus::kForbidden && LookupStoredToken(state).value.empty());
    return needsToken ? HttpStatus::kTokenRequired : HttpStatus::kOk;
}

}  // namespace

std::optional<String> TextMember(IJSONObject& object, BSTR name) {
    BString text;
    VARIANT_BOOL found = VARIANT_FALSE;
    const HRESULT result = object.GetValueAsString(name, text.put(), &found);
    if (result == E_OUTOFMEMORY) throw std::bad_alloc();
    return SUCCEEDED(result) && found ? std::optional<String>(text.view()) : std::nullopt;
}

HRESULT ReportRESTError(IStream* body) noexcept {
    VARIANT_BOOL isError = VARIANT_FALSE;
    RETURN_IF_FAILED(RESTSupport::IsRESTError(body, &isError));
    if (!isError) return S_OK;
    ComPtr<IErrorInfo> info;
    HRESULT code = E_FAIL;
    ParseRESTError(body, info.put(), &code);
    SetErrorInfo(0, info.get());
    return code;
}

LONG CheckResponseForError(const ConnectionState& state, const HttpAnswer& answer, IStream* body) {
    // Hosts read the server's own code from the call and the 200 from the answer; a file has no body to search.
    if (answer.status != HttpStatus::kOk || !body) return answer.status;
    const StringView type = FindHeader(answer.headers, u"Content-Type");
    if (FindNoCase(type, u"application/json") == type.npos && FindNoCase(type, u"text/plain") == type.npos)
        return answer.status;
    const auto error = ParseRESTErrorResponse(*body);
    if (!error) return answer.status;

    const LONG status = StatusOf(state, error->code);
    if (state.trace.IsEnabled()) {
        state.trace.LogLine(
            fmt::format("Response Error: statusCode = {}, errorMessage = {}", status, ToUtf8(MaskUrl(error->message))));
    }
    return status;
}

}  // namespace vemo
