// HTTP and HTTPS exchanges, on libcurl. All work is done on the calling thread, and all texts are UTF-8.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/service.h"

namespace vemo::http {

enum class Failure {
    None,
    Protocol,
    Url,
    ProxyName,
    HostName,
    Connect,
    TimedOut,
    Handshake,
    CertificateDate,
    CertificateName,
    CertificateAuthority,
    TrustStore,
    Source,           ///< The request's body could not be read.
    Sink,             ///< The answer's body could not be written.
    Redirects,        ///< More redirects than are followed, or one that may not be.
    MalformedHead,    ///< The head of the answer is not HTTP: a line without a colon, a NUL byte, a bad status line.
    HeadTooLarge,     ///< The head of the answer is larger than a client takes.
    CutShort,         ///< The connection ended before the head or the body had come in full.
    CutChunk,         ///< A chunked body ended, or was malformed, before its last chunk.
    BadEncoding,      ///< A compressed body is damaged or does not reach the end of its stream.
    UnknownEncoding,  ///< The body is in a coding that was not asked for.
    Memory,
    Other,
};

class BodySource {
public:
    virtual ~BodySource() = default;
    virtual ULONGLONG Size() const noexcept = 0;
    /// Called before each sending.
    virtual bool Rewind() = 0;
    /// 0 at the end, and nothing on failure.
    virtual std::optional<std::size_t> Read(std::span<char> buffer) = 0;
};

/// Gets the body of the final answer only, never that of a redirect or a challenge.
class BodySink {
public:
    virtual ~BodySink() = default;
    /// `length` is what the server claims, or 0.
    virtual Failure Begin(LONG status, ULONGLONG length) = 0;
    virtual Failure Write(std::string_view bytes) = 0;
    /// Called only when the whole body has come.
    virtual Failure End() = 0;
};

struct Credentials {
    std::string user;
    std::string password;

    friend bool operator==(const Credentials&, const Credentials&) = default;
};

/// How servers are reached. Open sockets pass only between equal routes.
struct Route {
    /// "host:port" or "http=host:port;https=host:port"; when empty, the environment's.
    std::string proxy;
    Credentials proxyCredentials;
    /// A PEM file; when empty, the system's authorities.
    std::string caPath;
    bool verifyPeer = true;
    /// Whether the revocation lists that lie among the authorities count. None is ever fetched.
    bool checksRevocation = false;
    /// Any certificate will do for the URLs that match one of these.
    std::vector<std::string> acceptedUrls;

    friend bool operator==(const Route&, const Route&) = default;
};

struct Header {
    std::string line;  ///< Without a line break.
    bool isSecret = false;
};

/// The secret headers, the secret parameter and the credentials do not follow a redirect to another origin.
struct Request {
    const char* method = "GET";
    std::string url;
    std::string secretParameter;  ///< "name=value", added to the query.
    std::vector<Header> headers;
    Credentials credentials;  ///< Sent only when the server asks, and `answersChallenge`.
    bool answersChallenge = true;
    BodySource* body = nullptr;
    Route route;
    /// Asked about a certificate that failed, which it gets as "host=SHA-256 fingerprint".
    bool (*isAcceptedCertificate)(const std::string& text) = nullptr;
    const char* userAgent = nullptr;
    bool followRedirects = true;
    bool stayAtOrigin = false;  ///< A redirect to another origin is a failure.
    /// Asks for gzip and deflate, and decodes them; a body in another coding is refused. When false, a body in any
    /// coding is refused.
    bool acceptCompression = true;
    std::chrono::seconds silenceLimit{60};
    /// How long the engine may work and wait for the whole exchange, redirects included; none when empty. The time that
    /// the caller spends elsewhere, between two calls of `Advance`, does not count.
    std::optional<std::chrono::milliseconds> totalLimit;
};

struct Reply {
    Failure failure = Failure::None;
    LONG errorNumber = 0;  ///< libcurl's.
    LONG status = 0;       ///< Also set when the body failed.
    std::string reason;
    std::string headers;              ///< The last block, from its status line to its empty line.
    std::string acceptedCertificate;  ///< The one that `isAcceptedCertificate` let pass.
};

class AcceptedKeys;
class Engine;
class Exchange;

struct CookieJar {
    void* share = nullptr;  ///< libcurl's.
    ULONGLONG id = 0;       ///< 0 until a server sets a cookie.
};

/// The cookies of one party, the certificates that it accepted, and its sockets, which go to a pool of the process
/// afterwards. For one thread at a time.
class VEMO_PLATFORM_SERVICE Client {
public:
    Client() noexcept;
    Client(const Client&) = delete;
    ~Client();

    /// 0 while no server has set a cookie; from then on a number that no other client has.
    ULONGLONG CookieJarId() const noexcept { return m_cookies.id; }

private:
    friend class Transfer;

    std::shared_ptr<Engine> m_engine;
    CookieJar m_cookies;
    std::unique_ptr<AcceptedKeys> m_acceptedKeys;
};

/// One request on its way, with its redirects. Client, body and sink must outlive it; its end cancels it.
class VEMO_PLATFORM_SERVICE Transfer {
public:
    Transfer(Client& client, Request request, BodySink& sink);
    ~Transfer();

    /// Moves all transfers of the client on, until one of them ends or a tenth of a second has passed in silence.
    void Advance();
    bool IsFinished() const noexcept;
    Reply& GetReply() noexcept;

private:
    std::unique_ptr<Exchange> m_exchange;
};

}  // namespace vemo::http
