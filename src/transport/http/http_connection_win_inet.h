#pragma once

#include "transport/http/http_connection.h"

namespace vemo {

/// The older connection, which the registry value UseOldWininetWrapper selects. Its users rely on its ways: the
/// time-out limits a whole request, a failure has no body, no status has a description, transport failures have the
/// numbers of WinINet (but for answers cut short or damaged, which have the numbers of both kinds), and servers are
/// always verified.
class HttpConnectionWinInet final : public HttpConnection {
private:
    ComPtr<IStream> SendRequest(http::Request request, StringView file) override;
    ComPtr<IStream> SendMultipartRequest(http::Request request) override;
    LONG CheckProtocol(StringView url) const noexcept override;

    /// Leaves the status, or WinINet's error, in `lastAnswer`. False for an error.
    bool OpenConnectAndSend(http::Request request, AnswerBody& body);
    /// The status for an https request that got no answer.
    LONG SettleSecureFailure(StringView url, LONG error) const;
};

}  // namespace vemo
