// What a connection answers: an HTTP status, or a number that says why none came.
#pragma once

#include "module/report_error.h"
#include "vemo/transport.h"

namespace vemo {
namespace HttpStatus {

inline constexpr LONG kNotSent = 0;
inline constexpr LONG kUnsupportedProtocol = 1;
inline constexpr LONG kMalformedUrl = 3;
inline constexpr LONG kCannotConnect = 7;
/// The head of the answer is not HTTP.
inline constexpr LONG kMalformedHead = 8;
inline constexpr LONG kTimedOut = 28;
/// More redirects than are followed, or one that may not be.
inline constexpr LONG kTooManyRedirects = 47;
inline constexpr LONG kBadServerCertificate = 51;
inline constexpr LONG kBadCaCertificate = 60;
inline constexpr LONG kOk = 200;
inline constexpr LONG kNoContent = 204;
inline constexpr LONG kPartialContent = 206;
inline constexpr LONG kNotModified = 304;
inline constexpr LONG kBadRequest = 400;
inline constexpr LONG kUnauthorized = 401;
inline constexpr LONG kForbidden = 403;
inline constexpr LONG kMethodNotAllowed = 405;
inline constexpr LONG kProxyUnauthorized = 407;
inline constexpr LONG kInvalidToken = 498;
inline constexpr LONG kTokenRequired = 499;
inline constexpr LONG kServerError = 500;
inline constexpr LONG kGatewayTimeout = 504;
inline constexpr LONG kOutputFileError = 1000;
inline constexpr LONG kOutOfMemory = 1001;
/// The answer ended before its head or body had come in full.
inline constexpr LONG kCutShort = 1002;
/// A chunked body ended, or was malformed, before its last chunk.
inline constexpr LONG kCutChunk = 1003;
/// A compressed body is damaged, or ends before its stream does.
inline constexpr LONG kBadEncoding = 1004;
/// The body is in a coding that was not asked for, or in several.
inline constexpr LONG kUnknownEncoding = 1005;
/// The head of the answer is larger than the client takes.
inline constexpr LONG kHeadTooLarge = 1006;
/// The old connection's numbers for a head that is not HTTP and for redirects that it did not follow to their end.
inline constexpr LONG kInvalidServerResponse = 12152;
inline constexpr LONG kRedirectFailed = 12156;

constexpr bool IsSuccess(LONG status) noexcept { return status / 100 == 2; }
constexpr bool IsTokenFailure(LONG status) noexcept { return status == kInvalidToken || status == kTokenRequired; }

}  // namespace HttpStatus

/// How often a request is repeated with a new token.
inline constexpr int kMostTokenRefreshes = 3;

// Hosts match error sources with their quotes.
inline constexpr const char16_t* kConnectionErrorSource = u"\"vemo.MessageConnection\"";

/// `ReportError` in the name of `MessageConnection`.
HRESULT ReportConnectionError(HRESULT result, StringView text, REFIID iid = IMessageConnection::kIID) noexcept;
inline HRESULT ReportConnectionError(HRESULT result, StringId text) noexcept {
    return ReportConnectionError(result, LoadString(text));
}

/// S_OK from 200 to 399; for any other status, `ReportHttpStatus`.
HRESULT MapHttpStatus(LONG status);

/// Always a failure, with its text as error information.
HRESULT ReportHttpStatus(LONG status);

}  // namespace vemo
