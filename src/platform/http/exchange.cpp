#include "platform/http/exchange.h"

#include <fcntl.h>
#include <openssl/ssl.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <ranges>
#include <utility>

#include "platform/http/url.h"

namespace vemo::http {
namespace {

using namespace std::literals;

constexpr int kMostRedirects = 10;
/// Of all the lines of a hop's head, interim answers included. libcurl refuses a line of 100 KiB and a head above
/// 300 KiB by itself, in words that could mean other failures; a head within this limit, and any line after it, stay
/// within the second.
constexpr std::size_t kLargestHead = 200 * 1024;
constexpr long kReceiveBufferSize = 100 * 1024;
constexpr LONG kSeeOther = 303;
constexpr LONG kProxyAuthenticationRequired = 407;
/// Without Negotiate, which would offer the logged-on user's ticket to any server that asks.
constexpr unsigned long kAuthenticationSchemes = CURLAUTH_BASIC | CURLAUTH_DIGEST | CURLAUTH_NTLM;

constexpr std::pair<CURLcode, Failure> kFailures[] = {
    {CURLE_UNSUPPORTED_PROTOCOL, Failure::Protocol},    {CURLE_URL_MALFORMAT, Failure::Url},
    {CURLE_COULDNT_RESOLVE_PROXY, Failure::ProxyName},  {CURLE_COULDNT_RESOLVE_HOST, Failure::HostName},
    {CURLE_COULDNT_CONNECT, Failure::Connect},          {CURLE_OPERATION_TIMEDOUT, Failure::TimedOut},
    {CURLE_SSL_CONNECT_ERROR, Failure::Handshake},      {CURLE_SSL_PINNEDPUBKEYNOTMATCH, Failure::CertificateAuthority},
    {CURLE_SSL_CACERT_BADFILE, Failure::TrustStore},    {CURLE_OUT_OF_MEMORY, Failure::Memory},
    {CURLE_WEIRD_SERVER_REPLY, Failure::MalformedHead},
};

std::atomic<ULONGLONG> s_lastCookieJarId;

/// The first letters are compared first: most header lines start with another.
bool StartsWithNoCase(std::string_view text, std::string_view start) noexcept {
    return text.size() >= start.size() && (text[0] | 0x20) == (start[0] | 0x20) &&
           strncasecmp(text.data(), start.data(), start.size()) == 0;
}

bool IsHttps(std::string_view url) noexcept { return StartsWithNoCase(url, "https:"); }

/// The entry of a proxy list for a URL. Empty, which means no proxy, when the list has none.
std::string ProxyFor(std::string_view url, std::string_view list) {
    const std::string_view prefix = IsHttps(url) ? "https=" : "http=";
    std::string_view general;
    for (const auto range : std::views::split(list, ';')) {
        std::string_view entry(range.begin(), range.end());
        while (entry.starts_with(' ')) entry.remove_prefix(1);
        if (StartsWithNoCase(entry, prefix)) return std::string(entry.substr(prefix.size()));
        if (general.empty() && entry.find('=') == entry.npos) general = entry;
    }
    return std::string(general);
}

}  // namespace

Exchange::Exchange(std::shared_ptr<Engine> engine, CookieJar& cookies, AcceptedKeys& acceptedKeys, Request request,
                   BodySink& sink)
    : m_engine(std::move(engine)),
      m_slot(m_engine->Occupy(*this)),
      m_cookies(cookies),
      m_acceptedKeys(acceptedKeys),
      m_request(std::move(request)),
      m_sink(sink) {}

// The handle keeps its options for the next request on the slot, which resets them unless it sets the same.
Exchange::~Exchange() {
    if (m_socket) m_engine->Idle().Give(*m_socket, false);
    curl_multi_remove_handle(m_engine->Multi(), Curl());
    m_engine->Vacate(m_slot);
}

void Exchange::Set(CURLoption option, auto value) const {
    if (curl_easy_setopt(Curl(), option, value) == CURLE_OUT_OF_MEMORY) throw std::bad_alloc();
}

void Exchange::Start() {
    if (m_request.totalLimit && m_served >= *m_request.totalLimit)
        return Finish(Failure::TimedOut, CURLE_OPERATION_TIMEDOUT);
    m_reply.status = 0;
    m_reply.headers.clear();
    m_headBytes = 0;
    m_headersComplete = false;
    m_silence = {};
    if (m_request.body && !m_request.body->Rewind()) return Finish(Failure::Source, CURLE_READ_ERROR);
    PinAcceptedKey();
    HandleSetup setup = Describe();
    // Credentials also leave behind the scheme that an answer picked, which the next host would get unasked.
    const bool mayKeep = !SendsCredentials() && m_engine->GetRoute().proxyCredentials.user.empty();
    if (!mayKeep || m_slot.setup != setup) {
        m_slot.Reset();
        SetOptions(setup);
        if (mayKeep) m_slot.setup = std::move(setup);
    } else if (!setup.isExempt && setup.keyPin.empty()) {
        m_slot.certificate.Restart();
    }
    if (const bool afresh = std::exchange(m_connectsAfresh, false); afresh != m_slot.connectsAfresh) {
        Set(CURLOPT_FRESH_CONNECT, static_cast<long>(afresh));
        m_slot.connectsAfresh = afresh;
    }
    SetTarget();
    if (curl_multi_add_handle(m_engine->Multi(), Curl()) != CURLM_OK) throw std::bad_alloc();
}

bool Exchange::SendsCredentials() const noexcept {
    return m_atOrigin && m_request.answersChallenge && !m_request.credentials.user.empty();
}

bool Exchange::IsExempt() const noexcept {
    const Route& route = m_engine->GetRoute();
    return !route.verifyPeer || std::ranges::any_of(route.acceptedUrls, [&](const std::string& accepted) {
        return UrlMatches(m_request.url, accepted);
    });
}

std::vector<std::string> Exchange::HeaderLines() const {
    std::vector<std::string> lines;
    lines.reserve(m_request.headers.size() + 2);
    for (const auto& [line, isSecret] : m_request.headers) {
        if (!m_atOrigin && (isSecret || StartsWithNoCase(line, "Host:"))) continue;
        // To libcurl "Name;" is an empty header, and "Name:" takes away one of its own.
        const std::size_t colon = line.find(':');
        const bool isEmpty = colon != line.npos && line.find_first_not_of(" \t", colon + 1) == line.npos;
        lines.push_back(isEmpty ? line.substr(0, colon) + ';' : line);
    }
    if (m_request.body) {
        lines.emplace_back("Expect:");
        lines.emplace_back("Content-Type:");
    }
    return lines;
}

HandleSetup Exchange::Describe() const {
    HandleSetup setup;
    setup.cookies = m_cookies.share;
    setup.method = m_request.method;
    if (m_request.body) setup.bodySize = m_request.body->Size();
    setup.headers = HeaderLines();
    if (m_request.userAgent) setup.userAgent = m_request.userAgent;
    setup.acceptCompression = m_request.acceptCompression;
    if (const std::string& proxy = m_engine->GetRoute().proxy; !proxy.empty())
        setup.proxy = ProxyFor(m_request.url, proxy);
    setup.isExempt = IsExempt();
    setup.keyPin = m_keyPin;
    setup.resumesTls = m_resumesTls;
    return setup;
}

void Exchange::SetOptions(const HandleSetup& setup) {
    Set(CURLOPT_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_NOSIGNAL, 1L);
    // A name still being looked up when the exchange ends is left to its thread; libcurl would wait for it.
    Set(CURLOPT_QUICK_EXIT, 1L);
    Set(CURLOPT_SHARE, setup.cookies);
    Set(CURLOPT_COOKIEFILE, "");  // Names no file, but turns the sending of cookies on.
    Set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    SetCredentials();
    if (setup.proxy) Set(CURLOPT_PROXY, setup.proxy->c_str());
    Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    SetHeaders(setup);
    SetBody(setup);
    SetTrust(setup);
    SetCallbacks();
}

void Exchange::SetTarget() {
    std::string url = EscapeForSending(m_request.url);
    if (const std::string& secret = m_request.secretParameter; !secret.empty()) {
        // A server may have copied the query into its redirect.
        if (m_redirects > 0) url = WithoutParameter(url, secret);
        if (m_atOrigin) url = WithParameter(url, secret);
    }
    Set(CURLOPT_URL, url.c_str());
}

void Exchange::SetCredentials() {
    if (SendsCredentials()) {
        Set(CURLOPT_USERNAME, m_request.credentials.user.c_str());
        Set(CURLOPT_PASSWORD, m_request.credentials.password.c_str());
        Set(CURLOPT_HTTPAUTH, kAuthenticationSchemes);
    }
    if (const Credentials& proxy = m_engine->GetRoute().proxyCredentials; !proxy.user.empty()) {
        Set(CURLOPT_PROXYUSERNAME, proxy.user.c_str());
        Set(CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        Set(CURLOPT_PROXYAUTH, kAuthenticationSchemes);
    }
}

void Exchange::SetHeaders(const HandleSetup& setup) {
    auto& list = m_slot.headerList;
    for (const std::string& line : setup.headers) {
        curl_slist* const longer = curl_slist_append(list.get(), line.c_str());
        if (!longer) throw std::bad_alloc();
        if (!list) list.reset(longer);
    }
    Set(CURLOPT_HTTPHEADER, list.get());
    Set(CURLOPT_USERAGENT, setup.userAgent ? setup.userAgent->c_str() : nullptr);
    if (setup.acceptCompression) {
        // libcurl would take a compressed stream that is cut short, or of several members, for a complete one.
        Set(CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
        Set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
    }
}

void Exchange::SetBody(const HandleSetup& setup) {
    if (setup.bodySize) {
        Set(CURLOPT_POST, 1L);
        Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(*setup.bodySize));
    }
    if (setup.method == "HEAD"sv) Set(CURLOPT_NOBODY, 1L);
    if (setup.method != "GET"sv) Set(CURLOPT_CUSTOMREQUEST, setup.method.c_str());
}

void Exchange::SetTrust(const HandleSetup& setup) {
    if (!setup.resumesTls) Set(CURLOPT_SSL_SESSIONID_CACHE, 0L);
    if (!setup.isExempt && setup.keyPin.empty()) return m_slot.certificate.Install(Curl(), m_engine->GetRoute());

    // libcurl reuses a socket or a TLS session only under the same three options.
    Set(CURLOPT_SSL_VERIFYPEER, 0L);
    Set(CURLOPT_SSL_VERIFYHOST, 0L);
    Set(CURLOPT_PINNEDPUBLICKEY, setup.isExempt ? nullptr : setup.keyPin.c_str());
}

template <class Work>
bool Exchange::Guard(void* self, Work work) noexcept {
    auto& exchange = *static_cast<Slot*>(self)->user;
    exchange.m_heard = true;
    Failure failure = Failure::Memory;
    try {
        failure = work(exchange);
    } catch (...) {  // NOLINT(bugprone-empty-catch): only allocation throws here
    }
    if (failure != Failure::None) exchange.m_reply.failure = failure;
    return failure == Failure::None;
}

void Exchange::SetCallbacks() {
    const curl_write_callback onHeader = [](char* line, std::size_t, std::size_t size, void* self) {
        const auto work = [&](Exchange& exchange) {
            exchange.ReceiveHeader({line, size});
            return exchange.m_headBytes > kLargestHead ? Failure::HeadTooLarge : Failure::None;
        };
        return Guard(self, work) ? size : 0;
    };
    const curl_write_callback onBody = [](char* bytes, std::size_t, std::size_t size, void* self) {
        return Guard(self, [&](Exchange& exchange) { return exchange.ReceiveBody({bytes, size}); }) ? size : 0;
    };
    const curl_read_callback onRead = [](char* buffer, std::size_t, std::size_t size, void* self) {
        std::size_t result = CURL_READFUNC_ABORT;
        Guard(self, [&](Exchange& exchange) {
            const auto count = exchange.m_request.body->Read({buffer, size});
            result = count.value_or(result);
            return count ? Failure::None : Failure::Source;
        });
        return result;
    };
    const curl_seek_callback onRewind = [](void* self, curl_off_t, int) {
        const auto work = [](Exchange& exchange) {
            return exchange.m_request.body->Rewind() ? Failure::None : Failure::Source;
        };
        return Guard(self, work) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
    };

    const curl_prereq_callback onPrepared = [](void* self, char* remoteIp, char* localIp, int remotePort,
                                               int localPort) {
        return static_cast<Slot*>(self)->user->MaySendOn(localIp, localPort, remoteIp, remotePort)
                   ? CURL_PREREQFUNC_OK
                   : CURL_PREREQFUNC_ABORT;
    };

    const curl_sockopt_callback onOpened = [](void* self, curl_socket_t socket, curlsocktype) {
        // libcurl opens its sockets without this, and a program that the host runs would keep them open.
        if (fcntl(socket, F_SETFD, FD_CLOEXEC) != 0) return static_cast<int>(CURL_SOCKOPT_ERROR);
        try {
            static_cast<IdleSockets*>(self)->Opened(socket);
            return static_cast<int>(CURL_SOCKOPT_OK);
        } catch (...) {
            return static_cast<int>(CURL_SOCKOPT_ERROR);  // A socket that is not known would be reused unlooked at.
        }
    };
    const curl_closesocket_callback onClosing = [](void* self, curl_socket_t socket) {
        static_cast<IdleSockets*>(self)->Closed(socket);
        return close(socket);
    };

    Set(CURLOPT_HEADERFUNCTION, onHeader);
    Set(CURLOPT_WRITEFUNCTION, onBody);
    Set(CURLOPT_PREREQFUNCTION, onPrepared);
    if (m_request.body) {
        Set(CURLOPT_READFUNCTION, onRead);
        Set(CURLOPT_SEEKFUNCTION, onRewind);
    }
    // The sockets outlive the handle that opened them, but not the engine.
    Set(CURLOPT_SOCKOPTFUNCTION, onOpened);
    Set(CURLOPT_CLOSESOCKETFUNCTION, onClosing);
    Set(CURLOPT_SOCKOPTDATA, &m_engine->Idle());
    Set(CURLOPT_CLOSESOCKETDATA, &m_engine->Idle());
    for (const auto option : {CURLOPT_HEADERDATA, CURLOPT_WRITEDATA, CURLOPT_READDATA, CURLOPT_SEEKDATA,
                              CURLOPT_PREREQDATA, CURLOPT_PRIVATE})
        Set(option, &m_slot);
}

bool Exchange::MaySendOn(const char* localIp, long localPort, const char* remoteIp, long remotePort) noexcept {
    IdleSockets& idle = m_engine->Idle();
    if (m_socket) idle.Give(*std::exchange(m_socket, std::nullopt), false);
    curl_tlssessioninfo* info = nullptr;
    curl_easy_getinfo(Curl(), CURLINFO_TLS_SSL_PTR, &info);
    auto* const tls = info && info->backend == CURLSSLBACKEND_OPENSSL ? static_cast<SSL*>(info->internals) : nullptr;
    if (tls && !m_keyFingerprint.empty() && !ShowsCertificate(tls, m_keyFingerprint)) {
        m_showsOtherCertificate = true;
        return false;
    }
    const auto socket = idle.SocketBetween(localIp, localPort, remoteIp, remotePort);
    if (!socket) return true;  // Not opened through the engine's handles, so never left idle by them.
    IdleSockets::Sending sending{*socket};
    if (tls) {
        const unsigned char* protocol = nullptr;
        unsigned length = 0;
        SSL_get0_alpn_selected(tls, &protocol, &length);
        sending.isMultiplexed = std::string_view(reinterpret_cast<const char*>(protocol), length) == "h2";
        sending.tlsHoldsBytes = SSL_pending(tls) > 0;
    }
    m_refusedSocket = !idle.Take(sending, m_slot.connectsAfresh);
    if (!m_refusedSocket) m_socket = socket;
    return !m_refusedSocket;
}

void Exchange::GiveSocketBack(CURLcode code) {
    if (!m_socket) return;
    IdleSockets& idle = m_engine->Idle();
    const IdleSockets::Socket socket = *std::exchange(m_socket, std::nullopt);
    long version = 0;
    curl_easy_getinfo(Curl(), CURLINFO_HTTP_VERSION, &version);
    const bool isReusable = code == CURLE_OK &&
                            (version == CURL_HTTP_VERSION_1_0 || version == CURL_HTTP_VERSION_1_1) &&
                            idle.IsOpen(socket);
    // libcurl reads no further than the body's length, which leaves the rest of a TLS record in the TLS layer. That
    // session lives as long as the socket.
    auto* const tls = static_cast<SSL*>(std::exchange(m_tls, nullptr));
    idle.Give(socket, isReusable, isReusable && tls && SSL_pending(tls) > 0);
}

void Exchange::NoteTlsSession() noexcept {
    curl_tlssessioninfo* tls = nullptr;
    if (m_socket) curl_easy_getinfo(Curl(), CURLINFO_TLS_SSL_PTR, &tls);
    m_tls = tls && tls->backend == CURLSSLBACKEND_OPENSSL ? tls->internals : nullptr;
}

void Exchange::ReceiveHeader(std::string_view line) {
    const std::size_t size = line.size();
    while (line.ends_with('\n') || line.ends_with('\r')) line.remove_suffix(1);
    std::string& block = m_reply.headers;
    if (block.empty() || (m_headersComplete && !m_bodyBegun && line.starts_with("HTTP/"))) {
        NoteTlsSession();
        // Interim answers and challenges come first; only the last block counts.
        block.clear();
        m_headersComplete = m_hasLocation = m_hasCoding = false;
        const char* const end = line.data() + line.size();
        const char* const digits = line.data() + std::min(line.find_first_not_of(' ', line.find(' ')), line.size());
        const char* const rest = std::from_chars(digits, end, m_reply.status).ptr;
        m_reply.reason.assign(rest + (rest != end), end);
    } else if (m_headersComplete) {
        return;  // A trailer.
    } else if (line.starts_with(' ') || line.starts_with('\t')) {
        block.resize(block.size() - 2);  // It continues the line before.
    }
    m_headBytes += size;
    m_hasLocation = m_hasLocation || StartsWithNoCase(line, "Location:");
    m_hasCoding = m_hasCoding || StartsWithNoCase(line, "Content-Encoding:");
    if (m_cookies.id == 0 && StartsWithNoCase(line, "Set-Cookie:")) m_cookies.id = ++s_lastCookieJarId;
    m_headersComplete = line.empty();
    block.append(line).append("\r\n");
}

Failure Exchange::ReceiveBody(std::string_view bytes) {
    if (IsRedirect()) return Failure::None;
    if (const Failure failure = BeginBody(); failure != Failure::None) return failure;
    if (m_coding == ContentDecoder::Coding::Identity) return m_sink.Write(bytes);
    if (m_coding == ContentDecoder::Coding::Unknown) return Failure::UnknownEncoding;
    if (!m_decoder) m_decoder.emplace(m_coding);
    return m_decoder->Write(bytes, m_sink);
}

Failure Exchange::BeginBody() {
    if (std::exchange(m_bodyBegun, true)) return Failure::None;
    if (m_hasCoding) m_coding = ContentDecoder::CodingOf(m_reply.headers);
    // A server may code a range, or any answer, unasked: its coded bytes are not the body.
    if (!m_request.acceptCompression && m_coding != ContentDecoder::Coding::Identity)
        m_coding = ContentDecoder::Coding::Unknown;
    curl_off_t length = 0;
    curl_easy_getinfo(Curl(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return m_sink.Begin(m_reply.status, std::max<curl_off_t>(length, 0));
}

bool Exchange::IsOverdue(Clock::duration served) noexcept {
    if (m_finished) return false;
    m_served += served;
    m_silence = std::exchange(m_heard, false) ? Clock::duration() : m_silence + served;
    return m_silence >= m_request.silenceLimit || (m_request.totalLimit && m_served >= *m_request.totalLimit);
}

void Exchange::OnHopEnded(CURLcode code) try {
    GiveSocketBack(code);
    curl_multi_remove_handle(m_engine->Multi(), Curl());
    if (code == CURLE_ABORTED_BY_CALLBACK && std::exchange(m_refusedSocket, false)) {
        // libcurl has closed the socket that held bytes; nothing of the request was sent.
        m_connectsAfresh = true;
        return Start();
    }
    const bool showsOther = std::exchange(m_showsOtherCertificate, false) && code == CURLE_ABORTED_BY_CALLBACK;
    if (showsOther || code == CURLE_SSL_PINNEDPUBKEYNOTMATCH) return OnOtherCertificate();
    if (m_reply.failure != Failure::None) return Finish(m_reply.failure, code);
    if (code == CURLE_PEER_FAILED_VERIFICATION && ReconsiderCertificate()) {
        m_slot.Reset();
        return Start();
    }
    // libcurl refuses a head line of 100 KiB as if it had no memory for it.
    if (code == CURLE_OUT_OF_MEMORY && !m_headersComplete && IsSent()) return Finish(Failure::HeadTooLarge, code);
    // libcurl takes a head that was cut short for an answer without a body.
    if (code == CURLE_OK && !m_headersComplete) return Finish(Failure::CutShort, CURLE_PARTIAL_FILE);
    if (code == CURLE_OK && IsRedirect()) return FollowRedirect();

    if (code != CURLE_OK) {
        // A proxy that refuses a tunnel has answered, like one that refuses a plain request.
        long tunnelStatus = 0;
        curl_easy_getinfo(Curl(), CURLINFO_HTTP_CONNECTCODE, &tunnelStatus);
        if (tunnelStatus != kProxyAuthenticationRequired) return Finish(FailureOfHop(code), code);
        m_reply.status = kProxyAuthenticationRequired;
    }
    Failure failure = BeginBody();
    if (failure == Failure::None && m_decoder) failure = m_decoder->End();
    Finish(failure == Failure::None ? m_sink.End() : failure, CURLE_OK);
} catch (...) {
    Finish(Failure::Memory, CURLE_OUT_OF_MEMORY);
}

bool Exchange::IsSent() const noexcept {
    long size = 0;
    curl_easy_getinfo(Curl(), CURLINFO_REQUEST_SIZE, &size);
    return size > 0;
}

bool Exchange::IsRedirect() const noexcept {
    constexpr LONG kRedirects[] = {301, 302, 303, 307, 308};
    return m_hasLocation && m_request.followRedirects && std::ranges::count(kRedirects, m_reply.status) != 0;
}

void Exchange::FollowRedirect() {
    const char* location = nullptr;
    curl_easy_getinfo(Curl(), CURLINFO_REDIRECT_URL, &location);
    if (!location) return Finish(Failure::Url, CURLE_URL_MALFORMAT);
    const auto from = ParseUrl(m_request.url);
    m_request.url = location;
    const auto to = ParseUrl(m_request.url);
    if (!from || !to || from->origin != to->origin) {
        m_atOrigin = false;
        Unpin();
    }
    if (++m_redirects > kMostRedirects || (m_request.stayAtOrigin && !m_atOrigin))
        return Finish(Failure::Redirects, CURLE_TOO_MANY_REDIRECTS);

    const bool becomesGet = m_reply.status == kSeeOther ? m_request.method != "HEAD"sv
                                                        : m_reply.status < kSeeOther && m_request.method == "POST"sv;
    if (becomesGet) {
        m_request.method = "GET";
        m_request.body = nullptr;
        std::erase_if(m_request.headers,
                      [](const Header& header) { return StartsWithNoCase(header.line, "Content-"); });
    }
    m_slot.Reset();
    Start();
}

bool Exchange::ReconsiderCertificate() {
    const CertificateCheck& seen = m_slot.certificate;
    // A resumed handshake fails on the name without showing us the certificate.
    if (seen.Fingerprint().empty()) return std::exchange(m_resumesTls, false);
    const auto url = ParseUrl(m_request.url);
    if (!url || !m_keyPin.empty() || !m_request.isAcceptedCertificate) return false;
    std::string text = url->origin.host + '=' + seen.Fingerprint();
    if (!m_request.isAcceptedCertificate(text)) return false;
    m_keyPin = seen.KeyPin();
    m_keyFingerprint = seen.Fingerprint();
    m_acceptedKeys.Keep(url->origin, {text, m_keyFingerprint, m_keyPin});
    m_reply.acceptedCertificate = std::move(text);
    return true;
}

void Exchange::PinAcceptedKey() {
    if (!m_keyPin.empty() || m_acceptedKeys.IsEmpty() || !m_request.isAcceptedCertificate || IsExempt()) return;
    const auto url = ParseUrl(m_request.url);
    const AcceptedKeys::Key* const key = url ? m_acceptedKeys.Find(url->origin) : nullptr;
    // What accepts certificates may have changed its mind.
    if (!key || !m_request.isAcceptedCertificate(key->certificate)) return;
    m_keyPin = key->pin;
    m_keyFingerprint = key->fingerprint;
    m_keyIsKept = true;
    m_reply.acceptedCertificate = key->certificate;
}

void Exchange::OnOtherCertificate() {
    if (const auto url = ParseUrl(m_request.url)) m_acceptedKeys.Forget(url->origin);
    if (!m_keyIsKept) return Finish(Failure::CertificateAuthority, CURLE_SSL_PINNEDPUBKEYNOTMATCH);
    // Accepted for an earlier request: this one checks the certificate that it is shown, as if it were the first.
    Unpin();
    m_reply.acceptedCertificate.clear();
    m_slot.Reset();
    Start();
}

void Exchange::Unpin() noexcept {
    m_keyPin.clear();
    m_keyFingerprint.clear();
    m_keyIsKept = false;
}

Failure Exchange::FailureOfHop(CURLcode code) const noexcept {
    const bool isCut = code == CURLE_PARTIAL_FILE || (code == CURLE_RECV_ERROR && m_reply.status != 0);
    if (!isCut) return FailureOf(code);
    const bool isChunked = m_headersComplete && [&] {
        for (const auto range : std::views::split(m_reply.headers, '\n')) {
            const std::string_view line(range.begin(), range.end());
            if (StartsWithNoCase(line, "Transfer-Encoding:") && line.find("chunked") != line.npos) return true;
        }
        return false;
    }();
    return isChunked ? Failure::CutChunk : Failure::CutShort;
}

Failure Exchange::FailureOf(CURLcode code) const noexcept {
    if (code == CURLE_PEER_FAILED_VERIFICATION) return m_slot.certificate.Problem();
    const auto* row = std::ranges::find(kFailures, code, &std::pair<CURLcode, Failure>::first);
    return row == std::end(kFailures) ? Failure::Other : row->second;
}

void Exchange::Finish(Failure failure, CURLcode code) noexcept {
    m_reply.failure = failure;
    m_reply.errorNumber = code;
    m_finished = true;
}

}  // namespace vemo::http
