#include "transport/http/http_connection_win_inet.h"

#include "hubkit/format.h"
#include "transport/http/http_status.h"
#include "transport/http/url_text.h"
#include "transport/settings/host_environment.h"
#include "transport/trace/secret_mask.h"

namespace vemo {
namespace {

enum WinInetError : LONG {
    kInvalidUrl = 12005,
    kNameNotResolved = 12007,
    kCannotConnect = 12029,
    kConnectionAborted = 12030,
    kCertificateDateInvalid = 12037,
    kCertificateNameInvalid = 12038,
    kInvalidAuthority = 12045,
    kSecureChannelError = 12157,
};

/// Hosts written for the old connection take 0 for success and 306 and 308 for failures, as its table had them.
bool IsFailureStatus(LONG status) noexcept {
    constexpr std::pair<LONG, LONG> kGood[] = {{0, 0}, {100, 101}, {200, 206}, {300, 305}, {307, 307}};
    return std::ranges::none_of(kGood, [&](auto range) { return status >= range.first && status <= range.second; });
}

LONG StatusOf(const http::Reply& reply) noexcept {
    if (const auto own = StatusOfOwnFailure(reply.failure)) return *own;
    using enum http::Failure;
    switch (reply.failure) {
        case None: return reply.status;
        case Protocol: return HttpStatus::kUnsupportedProtocol;
        case Url: return kInvalidUrl;
        case ProxyName:
        case HostName: return kNameNotResolved;
        case Connect: return kCannotConnect;
        case TimedOut: return HttpStatus::kTimedOut;
        case Handshake: return kSecureChannelError;
        case CertificateDate: return kCertificateDateInvalid;
        case CertificateName: return kCertificateNameInvalid;
        case CertificateAuthority: return kInvalidAuthority;
        case Redirects: return HttpStatus::kRedirectFailed;
        case MalformedHead: return HttpStatus::kInvalidServerResponse;
        default: break;
    }
    return kConnectionAborted;
}

/// Hosts written for the old connection show a name that does not resolve as 500 and a refused one as 504.
LONG MapWinInetError(LONG error) noexcept {
    switch (error) {
        case kNameNotResolved: return HttpStatus::kServerError;
        case kCannotConnect: return HttpStatus::kGatewayTimeout;
        case kInvalidAuthority: return HttpStatus::kCannotConnect;
        default: return error;
    }
}

const char* NameOf(LONG error) noexcept {
    switch (error) {
        case kCertificateDateInvalid: return "ERROR_INTERNET_SEC_CERT_DATE_INVALID";
        case kCertificateNameInvalid: return "ERROR_INTERNET_SEC_CERT_CN_INVALID";
        case kInvalidAuthority: return "ERROR_INTERNET_INVALID_CA";
        default: return "Error while using HTTPS security";
    }
}

}  // namespace

LONG HttpConnectionWinInet::CheckProtocol(StringView url) const noexcept {
    return IsHttpOrHttpsProtocol(url) ? 0 : HttpStatus::kUnsupportedProtocol;
}

bool HttpConnectionWinInet::OpenConnectAndSend(http::Request request, AnswerBody& body) {
    request.route.verifyPeer = true;
    const http::Reply reply = Perform(std::move(request), body);
    lastAnswer = AnswerOf(reply, StatusOf(reply));
    // Hosts written for the old connection show the status alone, which never came with its text.
    lastAnswer.description.clear();
    return reply.failure == http::Failure::None;
}

ComPtr<IStream> HttpConnectionWinInet::SendRequest(http::Request request, StringView file) {
    const String url = AppendQueryToUrl(ToUtf16(request.url), ToUtf16(request.secretParameter));
    // Hosts written for the old connection find no body after a failure status; its multipart post keeps one.
    AnswerBody body(file, [](LONG status) noexcept { return !IsFailureStatus(status); });
    if (!OpenConnectAndSend(std::move(request), body) && lastAnswer.status >= kInvalidUrl && IsHttpsProtocol(url))
        lastAnswer.status = SettleSecureFailure(url, lastAnswer.status);
    return body.Stream();
}

LONG HttpConnectionWinInet::SettleSecureFailure(StringView url, LONG error) const {
    // There is no certificate dialog on this platform, which is as if the user had declined it.
    const bool mayAskUser = settings.showDialogs && !settings.inServer && !IsRunningInServer();
    if (mayAskUser || error == kCannotConnect) return MapWinInetError(error);
    WriteHostingServerLog(kCertificateFailureEvent,
                          Format("{}, URL = {}, HTTP Status code = 0 and Status Text =  (WinInet error code = {})",
                                 NameOf(error), MaskUrl(url), error));
    return error;
}

ComPtr<IStream> HttpConnectionWinInet::SendMultipartRequest(http::Request request) {
    request.acceptCompression = false;

    // An empty post goes first, so that a refusal does not cost the whole upload.
    RequestBody nothing;
    http::Request probe = request;
    probe.body = &nothing;
    AnswerBody dropped({}, [](LONG) noexcept { return false; });
    if (!OpenConnectAndSend(std::move(probe), dropped) || lastAnswer.status == HttpStatus::kUnauthorized ||
        lastAnswer.status == HttpStatus::kProxyUnauthorized)
        return nullptr;

    AnswerBody body({}, [](LONG) noexcept { return true; });
    OpenConnectAndSend(std::move(request), body);
    return body.Stream();
}

}  // namespace vemo
