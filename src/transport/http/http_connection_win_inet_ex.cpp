#include "transport/http/http_connection_win_inet_ex.h"

#include "transport/http/http_status.h"
#include "transport/http/url_text.h"

namespace vemo {
namespace {

AnswerBody::StatusTest WantedStatuses(StringView file) noexcept {
    if (!file.empty()) return HttpStatus::IsSuccess;
    return [](LONG) noexcept { return true; };
}

LONG StatusOf(const http::Reply& reply) noexcept {
    if (const auto own = StatusOfOwnFailure(reply.failure)) return *own;
    using enum http::Failure;
    switch (reply.failure) {
        case None: return reply.status;
        case CertificateDate:
        case CertificateName:
        case CertificateAuthority: return HttpStatus::kBadServerCertificate;
        default: return reply.errorNumber;  // The error table numbers the rest as libcurl does.
    }
}

}  // namespace

LONG HttpConnectionWinInetEx::CheckProtocol(StringView url) const noexcept {
    if (IsHttpOrHttpsProtocol(url)) return 0;
    return url.find(u"://") == url.npos ? HttpStatus::kMalformedUrl : HttpStatus::kUnsupportedProtocol;
}

void HttpConnectionWinInetEx::LimitCompression(http::Request& request) const noexcept {
    // A range of a compressed form could not be decoded.
    if (headers.HasRange()) request.acceptCompression = false;
}

ComPtr<IStream> HttpConnectionWinInetEx::SendRequest(http::Request request, StringView file) {
    LimitCompression(request);
    AnswerBody body(file, WantedStatuses(file));
    const http::Reply reply = Perform(std::move(request), body);
    lastAnswer = AnswerOf(reply, StatusOf(reply));
    return body.Stream();
}

HttpConnectionWinInetEx::Download::Download(HttpConnectionWinInetEx& connection, StringView url, StringView file)
    : m_connection(connection), m_refusal(connection.CheckProtocol(url)), m_body(file, WantedStatuses(file)) {
    if (m_refusal != 0) return;
    http::Request request = connection.MakeRequest(url, !file.empty());
    connection.LimitCompression(request);
    m_transfer.emplace(connection.m_client, std::move(request), m_body);
}

Response HttpConnectionWinInetEx::Download::TakeResponse() {
    Response response;
    response.SetStatusCode(m_refusal);
    if (!m_transfer) return response;
    HttpAnswer answer = m_connection.AnswerOf(m_transfer->GetReply(), StatusOf(m_transfer->GetReply()));
    response.SetStatusCode(answer.status);
    response.SetStatusDescription(std::move(answer.description));
    response.SetResponseHeaders(std::move(answer.headers));
    response.SetResponseData(m_body.Stream().get());
    return response;
}

}  // namespace vemo
