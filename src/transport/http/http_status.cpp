#include "transport/http/http_status.h"

#include "hubkit/format.h"
#include "messages/http/http_errors.h"

namespace vemo {
namespace {

constexpr LONG kOperationCancelled = 12017;
constexpr LONG kCertificateDateInvalid = 12037;

constexpr const char16_t* kMalformedHead = u"The head of the server's answer is malformed.";
constexpr const char16_t* kTooManyRedirects =
    u"The server redirected the request too often, or to where it may not go.";

/// Reasons why no whole answer came that have no row in the error table.
constexpr std::pair<LONG, const char16_t*> kBrokenAnswers[] = {
    {HttpStatus::kMalformedHead, kMalformedHead},
    {HttpStatus::kInvalidServerResponse, kMalformedHead},
    {HttpStatus::kTooManyRedirects, kTooManyRedirects},
    {HttpStatus::kRedirectFailed, kTooManyRedirects},
    {HttpStatus::kCutShort, u"The connection ended before the whole answer had come."},
    {HttpStatus::kCutChunk, u"The answer's chunked body was cut short or malformed."},
    {HttpStatus::kBadEncoding, u"The answer's compressed body is damaged or incomplete."},
    {HttpStatus::kUnknownEncoding, u"The answer's body is in a coding that was not asked for."},
    {HttpStatus::kHeadTooLarge, u"The answer's header block is larger than the client accepts."},
};

struct ConnectionErrorBase final : UnknownErrorBase {
    const char16_t* GetErrorSource() const noexcept override { return kConnectionErrorSource; }
};

}  // namespace

HRESULT ReportConnectionError(HRESULT result, StringView text, REFIID iid) noexcept {
    return ReportError(ConnectionErrorBase(), result, text, iid);
}

HRESULT MapHttpStatus(LONG status) {
    // Hosts take any answer below 400 as success, the redirects that were not followed among them.
    return status >= HttpStatus::kOk && status < HttpStatus::kBadRequest ? S_OK : ReportHttpStatus(status);
}

HRESULT ReportHttpStatus(LONG status) {
    // Hosts match these texts as printed, the full stop that the frame doubles included.
    if (const HttpError* row = FindHttpErrorByStatus(status)) {
        return ReportConnectionError(row->result, FormatMessage(LoadString(StringId::HttpStatusFrame),
                                                                {LoadString(row->text), Format("{}", status)}));
    }
    for (const auto& [broken, text] : kBrokenAnswers) {
        if (status == broken) return ReportConnectionError(E_FAIL, text);
    }
    if (status / 100 == 4) return ReportConnectionError(E_FAIL, u"Client Error");
    if (status / 100 == 5) return ReportConnectionError(E_FAIL, u"Server Error");
    if (status == kOperationCancelled) return ReportConnectionError(E_ABORT, u"Request canceled");
    if (status == kCertificateDateInvalid) return ReportConnectionError(E_ABORT, u"Certificate expired");
    return ReportConnectionError(E_FAIL, u"Unidentified Error");
}

}  // namespace vemo
