#pragma once

#include "transport/http/answer_body.h"
#include "transport/http/part_infos.h"

namespace vemo {

/// What a connection keeps for all its requests.
struct HttpSettings {
    http::Route route;
    http::Credentials httpAuth;
    /// Only the origins of these get `httpAuth`; when there are none, any that is asked for does.
    std::vector<std::string> httpAuthUrls;
    /// Bounds each request, and each call that sends, as a whole.
    LONG timeOut = 60;
    /// Above 0, bounds a download to a file in place of `timeOut`.
    LONG downloadTimeOut = 0;
    bool followRedirects = true;
    bool stayAtOrigin = false;
    bool acceptCompression = true;
    bool appendTokenToRequestHeader = false;
    bool inServer = false;
    bool showDialogs = true;
};

/// The headers and the token that go with each request, until they are changed.
class RequestHeaders {
public:
    void Clear() noexcept { m_lines.clear(); }
    /// E_INVALIDARG for a line that would be more than one.
    HRESULT Add(StringView line);
    /// Adds "name: value" in place of all lines of that name.
    HRESULT Replace(StringView name, StringView value);
    void Remove(StringView name);
    const std::vector<String>& Lines() const noexcept { return m_lines; }

    /// Nothing is added for a range that has no start, or that ends before it.
    HRESULT SetRangeHeader(ByteRange range);
    bool HasRange() const noexcept;

    String token;  ///< Empty for none.

private:
    std::vector<String> m_lines;
};

/// The head of an answer.
struct HttpAnswer {
    LONG status = 0;
    String description;
    String headers;
};

/// Sends one request at a time. Each operation answers a status of http_status.h, and keeps it in `lastAnswer`.
class HttpConnection {
public:
    using Clock = std::chrono::steady_clock;

    /// Bounds all requests of one call, redirects, new tokens and repetitions included, by its time-out. A bound that
    /// is already in force and ends earlier stays.
    class CallLimit {
    public:
        /// For a call that downloads to a file, the download's time-out counts.
        explicit CallLimit(HttpConnection& connection, bool toFile = false);
        static constexpr bool kToFile = true;
        CallLimit(const CallLimit&) = delete;
        ~CallLimit() { m_connection.deadline = m_outer; }

    private:
        HttpConnection& m_connection;
        const Clock::time_point m_outer;
    };

    virtual ~HttpConnection() = default;

    /// `method` is a `tagVemoHttpOperation`; `body` is optional, and read for POST and PUT only. With a `file` the
    /// answer's body goes there and `response` is null.
    LONG Send(StringView url, LONG method, IStream* body, ComPtr<IStream>& response, StringView file = {});
    LONG PostMultipart(StringView url, IPropertySetArray& parts, ComPtr<IStream>& response);
    LONG Get(StringView url, StringView file);

    /// In seconds. A value below 1 means the user's default.
    void SetTimeOut(LONG seconds);
    void SetCertPath(StringView path);

    ULONGLONG CookieJarId() const noexcept { return m_client.CookieJarId(); }

    /// The seconds that a request may take; for a download to a file, those of its own time-out.
    LONG TimeOutFor(bool toFile) const noexcept;

    HttpSettings settings;
    RequestHeaders headers;
    HttpAnswer lastAnswer;
    /// When the call under way must end.
    Clock::time_point deadline = Clock::time_point::max();
    /// The last certificate that this connection took on the word of `CertSet`.
    String acceptedCertificate;

protected:
    /// A GET with the present settings, headers and token. A download to a file has its own time-out.
    http::Request MakeRequest(StringView url, bool toFile = false) const;
    /// Runs a request to its end, or to the end of the call.
    http::Reply Perform(http::Request request, AnswerBody& body);
    HttpAnswer AnswerOf(const http::Reply& reply, LONG status);

    /// What differs between the kinds of connection. Both leave `lastAnswer` as the request ended.
    virtual ComPtr<IStream> SendRequest(http::Request request, StringView file) = 0;
    virtual ComPtr<IStream> SendMultipartRequest(http::Request request) = 0;

    /// 0 for a URL that can be requested.
    virtual LONG CheckProtocol(StringView url) const noexcept = 0;

    http::Client m_client;
};

/// The kind of connection that the user's settings ask for.
std::unique_ptr<HttpConnection> CreateHttpConnection();

/// The status of a failure on our side of a request, which both kinds of connection report alike; none for a failure
/// that the server or the network caused.
std::optional<LONG> StatusOfOwnFailure(http::Failure failure) noexcept;

}  // namespace vemo
