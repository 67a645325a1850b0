#pragma once

#include "transport/http/http_connection.h"

namespace vemo {

/// The usual connection. Every HTTP answer has a body, but only a 2xx is written to a file.
class HttpConnectionWinInetEx final : public HttpConnection {
public:
    /// A GET that runs beside others of its connection, with the headers and token of the moment it was made.
    class Download {
    public:
        /// An empty `file` means memory.
        Download(HttpConnectionWinInetEx& connection, StringView url, StringView file);

        /// Moves all downloads of the connection on.
        void Advance() { m_transfer->Advance(); }
        bool IsFinished() const noexcept { return !m_transfer || m_transfer->IsFinished(); }

        /// Once it is finished. It has a body when an HTTP status came and the body went to memory.
        Response TakeResponse();

    private:
        HttpConnectionWinInetEx& m_connection;
        const LONG m_refusal;
        AnswerBody m_body;
        std::optional<http::Transfer> m_transfer;
    };

private:
    ComPtr<IStream> SendRequest(http::Request request, StringView file) override;
    ComPtr<IStream> SendMultipartRequest(http::Request request) override { return SendRequest(std::move(request), {}); }
    LONG CheckProtocol(StringView url) const noexcept override;

    void LimitCompression(http::Request& request) const noexcept;
};

}  // namespace vemo
