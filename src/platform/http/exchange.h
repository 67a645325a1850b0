#pragma once

#include "platform/http/content_decoder.h"
#include "platform/http/engine.h"

namespace vemo::http {

/// A request and its answer, over one hop or several. Redirects are followed here and not by libcurl, which would
/// carry our secret headers and certificate exceptions to wherever they lead.
class Exchange {
public:
    using Clock = std::chrono::steady_clock;

    Exchange(std::shared_ptr<Engine> engine, CookieJar& cookies, AcceptedKeys& acceptedKeys, Request request,
             BodySink& sink);
    Exchange(const Exchange&) = delete;
    ~Exchange();

    /// Sends the request as it now stands.
    void Start();
    /// Finishes the exchange, or starts its next hop.
    void OnHopEnded(CURLcode code);
    /// `served` is how long the engine has worked and waited since it last asked. The time that the caller spends
    /// elsewhere, in a callback or a dialog, is no silence of the server, and none of the exchange's time.
    bool IsOverdue(Clock::duration served) noexcept;

    bool IsFinished() const noexcept { return m_finished; }
    Reply& GetReply() noexcept { return m_reply; }
    Engine& GetEngine() const noexcept { return *m_engine; }

private:
    CURL* Curl() const noexcept { return m_slot.curl.get(); }
    void Set(CURLoption option, auto value) const;
    /// What this hop sets on the handle.
    HandleSetup Describe() const;
    /// On a handle that was reset.
    void SetOptions(const HandleSetup& setup);
    void SetTarget();
    void SetCredentials();
    void SetHeaders(const HandleSetup& setup);
    void SetBody(const HandleSetup& setup);
    void SetTrust(const HandleSetup& setup);
    void SetCallbacks();
    /// Before libcurl sends a request on the socket between these ends, which it may have kept open.
    bool MaySendOn(const char* localIp, long localPort, const char* remoteIp, long remotePort) noexcept;
    /// When a hop that libcurl ended with `code` leaves the socket that it took.
    void GiveSocketBack(CURLcode code);
    /// Of the socket on which an answer begins.
    void NoteTlsSession() noexcept;
    bool SendsCredentials() const noexcept;
    bool IsExempt() const noexcept;
    std::vector<std::string> HeaderLines() const;

    void ReceiveHeader(std::string_view line);
    Failure ReceiveBody(std::string_view bytes);
    Failure BeginBody();
    /// Why a hop that libcurl ended with `code` failed.
    Failure FailureOfHop(CURLcode code) const noexcept;

    /// Whether the hop's request has gone out, so that what failed came after it.
    bool IsSent() const noexcept;
    bool IsRedirect() const noexcept;
    void FollowRedirect();
    /// Whether the hop is worth sending again after its certificate failed.
    bool ReconsiderCertificate();
    /// Before a hop: the key of the origin's certificate, when the client has accepted it before.
    void PinAcceptedKey();
    /// The server showed another certificate than the one whose key is pinned.
    void OnOtherCertificate();
    void Unpin() noexcept;
    Failure FailureOf(CURLcode code) const noexcept;
    void Finish(Failure failure, CURLcode code) noexcept;

    /// Runs the work of a libcurl callback. False after a failure, which then ends the exchange.
    template <class Work>
    static bool Guard(void* self, Work work) noexcept;

    const std::shared_ptr<Engine> m_engine;
    Slot& m_slot;
    CookieJar& m_cookies;
    AcceptedKeys& m_acceptedKeys;
    Request m_request;
    BodySink& m_sink;
    Reply m_reply;

    std::string m_keyPin;          ///< Of the accepted certificate of this origin.
    std::string m_keyFingerprint;  ///< Of that certificate.
    bool m_keyIsKept = false;      ///< The client accepted it for an earlier request.
    bool m_showsOtherCertificate = false;
    ContentDecoder::Coding m_coding = ContentDecoder::Coding::Identity;
    std::optional<ContentDecoder> m_decoder;
    Clock::duration m_served{};
    Clock::duration m_silence{};
    int m_redirects = 0;
    std::size_t m_headBytes = 0;  ///< Of the hop under way, as they came.
    bool m_atOrigin = true;
    bool m_heard = false;  ///< Bytes moved since the engine last asked.
    bool m_resumesTls = true;
    bool m_headersComplete = false;
    bool m_hasLocation = false;
    bool m_hasCoding = false;  ///< A Content-Encoding line is in the block.
    bool m_bodyBegun = false;
    bool m_finished = false;
    bool m_connectsAfresh = false;  ///< This hop, since the socket that libcurl picked held bytes.
    bool m_refusedSocket = false;
    std::optional<IdleSockets::Socket> m_socket;  ///< That the hop under way took.
    void* m_tls = nullptr;                        ///< libcurl's TLS session on that socket, while the hop lasts.
};

}  // namespace vemo::http
