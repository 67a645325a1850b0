// Real servers on loopback, and what the tests of the transport do with them again and again.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "support/testing.h"
#include "vemo/collections.h"
#include "vemo/transport.h"

struct ssl_ctx_st;

namespace vemo::test {

inline constexpr HRESULT kBadCertificate = ResultCode(0x80045315);
inline constexpr HRESULT kInvalidToken = ResultCode(0x80045319);
inline constexpr StringView kSettingsKey = u"Software\\VEMO\\Quillmere\\Internet Settings";

struct Seen {
    /// Empty when the request has no such header.
    std::string Header(const std::string& name) const;
    bool Has(std::string_view text) const { return (head + body).find(text) != std::string::npos; }

    std::string method, target, head, body;
};

/// A whole answer. Each of `headers` ends with CR LF.
std::string Answer(int status, std::string_view body = {}, std::string_view headers = {});
inline std::string Json(std::string_view body) { return Answer(200, body, "Content-Type: application/json\r\n"); }

/// Answers with the bytes that its script gives, and records what it was asked. After an answer with the header
/// "Connection: close" it hangs up.
class Server {
public:
    using Script = std::function<std::string(const Seen&)>;
    /// What a writer answers through. Sending is false once the peer has gone or the server is ending.
    struct Sender {
        bool operator()(std::string_view bytes) const { return !server.Ending() && write(bytes); }
        /// Waits for `time`, or less and false when the server ends meanwhile.
        bool Wait(std::chrono::milliseconds time) const;

        const Server& server;
        std::function<bool(std::string_view)> write;
    };
    /// Answers piece by piece, and then hangs up.
    using Writer = std::function<void(const Seen&, const Sender& send)>;
    /// Answers with what its script gives, a piece at a time, with a pause of `kPause` before each piece but the first;
    /// then it reads the next request.
    using Pieces = std::function<std::vector<std::string>(const Seen&)>;
    static constexpr std::chrono::milliseconds kPause{200};

    /// `certificate` is a name that `Certificate` knows, or empty for plain HTTP. A port of 0 is any free one.
    explicit Server(Script script, const std::string& certificate = {}, const std::string& host = "127.0.0.1",
                    int port = 0);
    explicit Server(Writer writer);
    explicit Server(Pieces pieces, const std::string& certificate = {}, const std::string& host = "127.0.0.1",
                    int port = 0);
    ~Server();

    BString Url(std::string_view path = "/") const { return PathText(base + std::string(path)); }
    std::vector<Seen> Requests() const;
    Seen Last() const { return Requests().at(Requests().size() - 1); }
    std::size_t Connections() const;
    /// Of those, the ones whose peer has not hung up.
    std::size_t OpenConnections() const;
    /// Before the first request. That version hands out its resumption ticket within the handshake.
    void LimitToTls12() const;

    std::string base;

private:
    bool Ending() const;
    void Serve(int socket);

    Script m_script;
    Writer m_writer;
    Pieces m_pieces;
    std::shared_ptr<ssl_ctx_st> m_tls;
    int m_listener;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_ended;
    bool m_ending = false;
    std::vector<Seen> m_requests;
    std::vector<std::pair<int, std::thread>> m_connections;
    std::size_t m_open = 0;
    std::thread m_acceptor;
};

inline std::string Hello(const Seen&) { return Answer(200, "hello"); }

/// The idle sockets that the whole process keeps, when its descriptor limit is high.
inline constexpr std::size_t kMostIdleSockets = 256;

using Servers = std::vector<std::unique_ptr<Server>>;
/// Servers that answer "hello", each on a port of its own.
Servers StartServers(std::size_t count);
/// Of all the servers, the connections whose peer has not hung up.
std::size_t OpenConnections(const Servers& servers);
/// Whether `holds` comes true within five seconds: a server hears of a closed socket a little after the client closed
/// it.
bool Eventually(const std::function<bool()>& holds);

/// Sends `head`, then `piece` every 0.4 seconds, until the peer hangs up or the server ends.
Server::Writer Trickle(std::string head, std::string piece);

/// The path of a PEM file with key and certificate: "ca", "good", "expired", "misnamed" or "selfsigned".
std::string Certificate(const std::string& name);

int FreePort();

/// A server program, from when it listens on `port`.
class Daemon {
public:
    Daemon(const std::string& command, int port);
    ~Daemon();

private:
    pid_t m_process;
};

struct Property {
    template <class T>
    Property(const char16_t* name, const T& given) : name(name) {
        if constexpr (std::is_convertible_v<T, std::string_view>) {
            value = Variant(ToUtf16(given));
        } else if constexpr (std::is_base_of_v<VARIANT, T>) {
            value.CopyFrom(given);
        } else {
            value = Variant(given);
        }
    }

    BString name;
    Variant value;
};

ComPtr<IPropertySet> Properties(std::initializer_list<Property> properties);
ComPtr<IMessageConnection> Connect(std::initializer_list<Property> properties = {});
ComPtr<IHttpRequest> Request(BSTR url, LONG method = vemoHttpGet, std::string_view body = {}, BSTR header = nullptr);
std::string Text(IStream* stream);

/// What an operation answered, and the body that it handed out.
struct Fetched {
    HRESULT result;
    std::string body;
};
Fetched Fetch(const ComPtr<IMessageConnection>& connection, BSTR url);
Fetched Send(const ComPtr<IMessageConnection>& connection, const ComPtr<IHttpRequest>& request,
             std::initializer_list<Property> options = {});

/// Registers one of the host's dialogs, in which the user does what `show` does.
ScopedClass OfferDialog(REFCLSID dialog, const std::function<HRESULT(IPropertySet& choices)>& show);

void SetSetting(StringView name, DWORD value);

/// Why the kernel gives this user no user, mount and network namespaces of its own; empty when it gives them.
std::string NamespacesRefused();
/// Moves this process, which must have one thread, into user, mount and network namespaces of its own, as the same
/// user, with the loopback up. Empty on success, or what failed.
std::string EnterOwnNamespaces();
/// Writes a file of /proc or /sys, where a text must go in one write.
bool WriteProcFile(const char* path, const std::string& text);

/// For what a process decides only once. That process has this test's $VEMO_HOME and scratch folder.
void InFreshProcess(const std::function<void()>& test);

}  // namespace vemo::test
