#include "transport/http/http_connection.h"

#include "hubkit/file_system.h"
#include "hubkit/format.h"
#include "messages/http/url_encoding.h"
#include "platform/http/url.h"
#include "transport/http/cert_set.h"
#include "transport/http/header_lines.h"
#include "transport/http/http_connection_win_inet.h"
#include "transport/http/http_connection_win_inet_ex.h"
#include "transport/http/http_status.h"
#include "transport/settings/internet_settings.h"
#include "transport/settings/ssl_info.h"

namespace vemo {
namespace {

constexpr const char* kUserAgent = "Talvik Client Using WinInet";
/// By `tagVemoHttpOperation`.
constexpr const char* kMethods[] = {"POST", "GET", "PUT", "DELETE", "HEAD"};

}  // namespace

HRESULT RequestHeaders::Add(StringView line) {
    const auto checked = CheckHeaderLine(line);
    if (!checked) return E_INVALIDARG;
    if (!checked->empty()) m_lines.emplace_back(*checked);
    return S_OK;
}

HRESULT RequestHeaders::Replace(StringView name, StringView value) {
    Remove(name);
    return Add(String(name).append(u": ").append(value));
}

void RequestHeaders::Remove(StringView name) {
    std::erase_if(m_lines, [&](const String& line) { return EqualsNoCase(HeaderName(line), name); });
}

HRESULT RequestHeaders::SetRangeHeader(ByteRange range) {
    if (range.first < 0) return S_OK;  // Hosts pass a negative first for the whole resource, whatever the last.
    if (range.last == -1) return Add(Format("Range: bytes={}-", range.first));
    return range.last >= range.first ? Add(Format("Range: bytes={}-{}", range.first, range.last)) : S_OK;
}

bool RequestHeaders::HasRange() const noexcept {
    return std::ranges::any_of(m_lines, [](const String& line) { return EqualsNoCase(HeaderName(line), u"Range"); });
}

HttpConnection::CallLimit::CallLimit(HttpConnection& connection, bool toFile)
    : m_connection(connection), m_outer(connection.deadline) {
    const std::chrono::seconds limit(std::max<LONG>(connection.TimeOutFor(toFile), 0));
    m_connection.deadline = std::min(m_outer, Clock::now() + limit);
}

LONG HttpConnection::TimeOutFor(bool toFile) const noexcept {
    return toFile && settings.downloadTimeOut > 0 ? settings.downloadTimeOut : settings.timeOut;
}

LONG HttpConnection::Send(StringView url, LONG method, IStream* body, ComPtr<IStream>& response, StringView file) {
    response.reset();
    lastAnswer = {CheckProtocol(url), {}, {}};
    if (lastAnswer.status != 0) return lastAnswer.status;
    if (method < vemoHttpPost || method > vemoHttpHead) return lastAnswer.status = HttpStatus::kMethodNotAllowed;

    http::Request request = MakeRequest(url, !file.empty());
    request.method = kMethods[method];
    RequestBody content;
    if (method == vemoHttpPost || method == vemoHttpPut) {
        if (body && !content.AddStream(*body)) return HttpStatus::kNotSent;
        request.body = &content;
    }
    response = SendRequest(std::move(request), file);
    return lastAnswer.status;
}

LONG HttpConnection::PostMultipart(StringView url, IPropertySetArray& parts, ComPtr<IStream>& response) {
    response.reset();
    lastAnswer = {CheckProtocol(url), {}, {}};
    if (lastAnswer.status != 0) return lastAnswer.status;
    PartInfos infos(parts);
    if (!infos.PartsAreValid()) return HttpStatus::kNotSent;

    headers.Remove(u"Content-Type");
    http::Request request = MakeRequest(url);
    request.method = kMethods[vemoHttpPost];
    request.headers.push_back({infos.ContentTypeLine()});
    request.body = &infos.Body();
    response = SendMultipartRequest(std::move(request));
    return lastAnswer.status;
}

LONG HttpConnection::Get(StringView url, StringView file) {
    ComPtr<IStream> none;
    return Send(url, vemoHttpGet, nullptr, none, file);
}

void HttpConnection::SetTimeOut(LONG seconds) { settings.timeOut = seconds < 1 ? DefaultHttpTimeout() : seconds; }

void HttpConnection::SetCertPath(StringView path) {
    const bool isMissingDefault = path == SSLInfo::DefaultCertPath() && !PathExists(path);
    settings.route.caPath = isMissingDefault ? std::string() : ToUtf8(path);
}

http::Request HttpConnection::MakeRequest(StringView url, bool toFile) const {
    http::Request request;
    request.url = ToUtf8(url);
    request.route = settings.route;
    request.credentials = settings.httpAuth;
    const auto isOwnHost = [&](const std::string& own) { return http::IsSameOrigin(request.url, own); };
    request.answersChallenge = settings.httpAuthUrls.empty() || std::ranges::any_of(settings.httpAuthUrls, isOwnHost);
    request.isAcceptedCertificate = CertSet::Exists;
    request.userAgent = kUserAgent;
    request.followRedirects = settings.followRedirects;
    request.stayAtOrigin = settings.stayAtOrigin;
    request.acceptCompression = settings.acceptCompression;
    request.silenceLimit = std::chrono::seconds(settings.timeOut);
    request.totalLimit = std::chrono::seconds(TimeOutFor(toFile));

    const bool hasBearer = !headers.token.empty() && settings.appendTokenToRequestHeader;
    for (const String& line : headers.Lines()) {
        const StringView name = HeaderName(line);
        if (!hasBearer || !EqualsNoCase(name, u"Authorization"))
            request.headers.push_back({ToUtf8(line), IsSecretHeader(name)});
    }
    if (hasBearer) {
        request.headers.push_back({"Authorization: Bearer " + ToUtf8(headers.token), true});
    } else if (!headers.token.empty()) {
        request.secretParameter = "token=" + ToUtf8(UrlEncodeValue(headers.token));
    }
    return request;
}

http::Reply HttpConnection::Perform(http::Request request, AnswerBody& body) {
    if (deadline != Clock::time_point::max()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        request.totalLimit = std::min(*request.totalLimit, std::max(left, std::chrono::milliseconds()));
    }
    http::Transfer transfer(m_client, std::move(request), body);
    while (!transfer.IsFinished()) transfer.Advance();
    return std::move(transfer.GetReply());
}

HttpAnswer HttpConnection::AnswerOf(const http::Reply& reply, LONG status) {
    if (!reply.acceptedCertificate.empty()) acceptedCertificate = ToUtf16(reply.acceptedCertificate);
    if (reply.failure != http::Failure::None) return {status, {}, {}};
    return {status, ToUtf16(reply.reason), ToUtf16(reply.headers)};
}

std::optional<LONG> StatusOfOwnFailure(http::Failure failure) noexcept {
    using enum http::Failure;
    switch (failure) {
        case TrustStore: return HttpStatus::kBadCaCertificate;
        case Source: return HttpStatus::kNotSent;
        case Sink: return HttpStatus::kOutputFileError;
        case HeadTooLarge: return HttpStatus::kHeadTooLarge;
        case CutShort: return HttpStatus::kCutShort;
        case CutChunk: return HttpStatus::kCutChunk;
        case BadEncoding: return HttpStatus::kBadEncoding;
        case UnknownEncoding: return HttpStatus::kUnknownEncoding;
        case Memory: return HttpStatus::kOutOfMemory;
        default: return std::nullopt;
    }
}

std::unique_ptr<HttpConnection> CreateHttpConnection() {
    if (ReadInternetSetting(u"UseOldWininetWrapper", 0) != 0) return std::make_unique<HttpConnectionWinInet>();
    auto connection = std::make_unique<HttpConnectionWinInetEx>();
    // Hosts whose authorities publish no revocation lists would fail every call, so checking is theirs to switch on.
    connection->settings.route.checksRevocation = ReadInternetSetting(u"IgnoreRevocation", 1) == 0;
    return connection;
}

}  // namespace vemo
