#include "messages/http/http_errors.h"

#include "vemo/messages.h"

namespace vemo {
namespace {

// Hosts test for these codes as they were handed out, out of order with the statuses (406, 422, 429, 504, 1001).
constexpr HttpError kHttpErrors[] = {
    {1, ResultCode(0x8004530C), StringId::HttpUnsupportedProtocol},
    {3, ResultCode(0x8004530D), StringId::HttpMalformedUrl},
    {5, ResultCode(0x8004530E), StringId::HttpProxyNotResolved},
    {6, ResultCode(0x8004530F), StringId::HttpHostNotResolved},
    {7, ResultCode(0x80045310), StringId::HttpCannotConnect},
    {28, ResultCode(0x80045317), StringId::HttpTimedOut},
    {35, ResultCode(0x80045314), StringId::HttpHandshakeFailed},
    {51, ResultCode(0x80045315), StringId::HttpBadServerCertificate},
    {60, ResultCode(0x80045313), StringId::HttpBadCaCertificate},
    {204, ResultCode(0x80045312), StringId::HttpNoContent},
    {400, ResultCode(0x80045301), StringId::HttpBadRequest},
    {401, ResultCode(0x80045302), StringId::HttpUnauthorized},
    {403, ResultCode(0x80045303), StringId::HttpForbidden},
    {404, E_HTTP_NOT_FOUND, StringId::HttpNotFound},
    {405, ResultCode(0x80045305), StringId::HttpMethodNotAllowed},
    {406, ResultCode(0x8004531D), StringId::HttpNotAcceptable},
    {407, ResultCode(0x80045306), StringId::HttpProxyUnauthorized},
    {408, ResultCode(0x80045307), StringId::HttpRequestTimeout},
    {413, ResultCode(0x80045311), StringId::HttpEntityTooLarge},
    {422, ResultCode(0x80045321), StringId::HttpUnprocessable},
    {429, ResultCode(0x80045322), StringId::HttpTooManyRequests},
    {498, ResultCode(0x80045319), StringId::HttpInvalidToken},
    {499, ResultCode(0x8004531A), StringId::HttpTokenRequired},
    {500, ResultCode(0x80045308), StringId::HttpInternalServerError},
    {501, ResultCode(0x80045309), StringId::HttpNotImplemented},
    {502, ResultCode(0x8004530A), StringId::HttpBadGateway},
    {503, ResultCode(0x8004530B), StringId::HttpServiceUnavailable},
    {504, ResultCode(0x80045320), StringId::HttpGatewayTimeout},
    {505, ResultCode(0x8004531C), StringId::HttpVersionNotSupported},
    {1000, ResultCode(0x80045316), StringId::HttpOutputFileError},
    {1001, ResultCode(0x80045318), StringId::HttpOutOfMemory},
};

const HttpError* FindRow(LONG HttpError::*column, LONG value) noexcept {
    const HttpError* row = std::ranges::find(kHttpErrors, value, column);
    return row == std::end(kHttpErrors) ? nullptr : row;
}

}  // namespace

const HttpError* FindHttpErrorByStatus(LONG status) noexcept { return FindRow(&HttpError::status, status); }
const HttpError* FindHttpErrorByResult(HRESULT result) noexcept { return FindRow(&HttpError::result, result); }

}  // namespace vemo
