/*
 * Runs scripted HTTP and HTTPS servers inside the test process and wraps the client calls that
 * tests aim at them. A server has one thread that accepts and one more for each connection, which
 * reads a request, records it, and answers with what a script, a list of pieces or a writer gives.
 * These threads share the requests, the connections and the ending flag under one mutex, and the
 * destructor wakes and joins them in a fixed order. The remaining helpers make certificates, start
 * server programs, store settings and isolate a test in namespaces or a process of its own.
 */
#include "servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <openssl/ssl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "platform/registry/reg_key.h"

namespace vemo::test {
namespace {

// Runs during static initialization. A proxy variable from the shell could send loopback requests
// elsewhere, and without SIG_IGN a write to a socket whose peer has gone would kill the process
// instead of returning an error.
[[maybe_unused]] const bool kPrepared = [] {
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        unsetenv(name);
    return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
}();

// `host` must be a dotted IPv4 address, since inet_addr looks up no names.
sockaddr_in Address(const std::string& host, int port) { return {AF_INET, htons(port), {inet_addr(host.c_str())}, {}}; }

/// On `port`, or on a free one when it is 0, which it then becomes.
int Listen(const std::string& host, int& port) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;  // A server that takes the port of one before it gets it while their sockets wait to end.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address = Address(host, port);
    socklen_t size = sizeof address;
    auto* const generic = reinterpret_cast<sockaddr*>(&address);
    // Each call returns 0 on success, so the chain stops at the first failure. getsockname
    // overwrites `address` with what was bound, which is how a port of 0 becomes the number that
    // the kernel chose.
    Require(bind(listener, generic, size) || listen(listener, 128) || getsockname(listener, generic, &size) ? E_FAIL
                                                                                                            : S_OK);
    port = ntohs(address.sin_port);
    return listener;
}

}  // namespace

std::string Seen::Header(const std::string& name) const {
    // The leading line break keeps a name from matching inside a value or a longer name. The 4
    // below counts CR LF, colon and space: for "Host" the value starts 8 characters after the
    // match. Case and the single space must match exactly.
    const std::size_t line = head.find("\r\n" + name + ": ");
    if (line == head.npos) return {};
    const std::size_t value = line + name.size() + 4;
    return head.substr(value, head.find('\r', value) - value);
}

std::string Answer(int status, std::string_view body, std::string_view headers) {
    // The length counts bytes, not characters. Answer(200, "hello") gives the status line,
    // "Content-Length: 5", an empty line and then the five bytes.
    return "HTTP/1.1 " + std::to_string(status) + " Reason\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           std::string(headers) + "\r\n" + std::string(body);
}

// The TLS context must be complete before the accepting thread starts, because Serve reads `m_tls`
// without the lock. Likewise `base` is built after Listen, which has by then replaced a port of 0.
Server::Server(Script script, const std::string& certificate, const std::string& host, int port)
    : m_script(std::move(script)) {
    if (!certificate.empty()) {
        const std::string path = Certificate(certificate);
        m_tls.reset(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
        SSL_CTX_use_certificate_file(m_tls.get(), path.c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(m_tls.get(), path.c_str(), SSL_FILETYPE_PEM);
    }
    m_listener = Listen(host, port);
    base = (m_tls ? "https://" : "http://") + host + ':' + std::to_string(port);
    m_acceptor = std::thread([this] {
        // Any failure of accept4 ends the loop, and the destructor relies on this when it shuts
        // the listener down.
        for (int peer = 0; (peer = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            // Held while the thread starts: Serve finally looks for its own entry under this lock,
            // so it cannot search before the pair is in the list.
            const std::scoped_lock lock(m_mutex);
            ++m_open;
            m_connections.emplace_back(peer, std::thread(&Server::Serve, this, peer));
        }
    });
}

// The delegated constructor has already started the accepting thread, so the writer is stored
// under the lock under which Serve reads it. Serve asks for a writer before it turns to the
// script, which is empty here.
Server::Server(Writer writer) : Server(Script()) {
    const std::scoped_lock lock(m_mutex);
    m_writer = std::move(writer);
}

Server::Server(Pieces pieces, const std::string& certificate, const std::string& host, int port)
    : Server(Script(), certificate, host, port) {
    const std::scoped_lock lock(m_mutex);
    m_pieces = std::move(pieces);
}

Server::~Server() {
    {
        // Setting the flag under the lock keeps a writer in Wait from missing it between its check
        // and its sleep.
        const std::scoped_lock lock(m_mutex);
        m_ending = true;
    }
    m_ended.notify_all();
    shutdown(m_listener, SHUT_RDWR);
    // Once the acceptor is joined nothing adds to `m_connections`, so the loop below may walk the
    // list without holding the lock throughout.
    m_acceptor.join();
    close(m_listener);
    for (auto& [peer, thread] : m_connections) {
        // Serve puts -1 in the entry and closes the descriptor under this same lock, so the
        // shutdown cannot hit a number that has since been given to another socket.
        std::unique_lock lock(m_mutex);
        if (peer >= 0) shutdown(peer, SHUT_RDWR);
        // Serve needs the mutex to finish, so joining with it held would deadlock.
        lock.unlock();
        thread.join();
    }
}

void Server::Serve(int socket) {
    // BIO_NOCLOSE leaves the socket open when the chain is freed, so that it can be closed at the
    // end together with the update of its entry.
    BIO* chain = BIO_new_socket(socket, BIO_NOCLOSE);
    if (m_tls) chain = BIO_push(BIO_new_ssl(m_tls.get(), false), chain);
    std::string input;
    const auto receive = [&] {
        char buffer[16384];
        const int count = BIO_read(chain, buffer, sizeof buffer);
        input.append(buffer, std::max(count, 0));
        // A TLS handshake record starts with byte 22, below 'A' at 65, while a method starts with
        // a letter. The test of `count` comes first, so front() is not called on an empty string.
        return count > 0 && input.front() >= 'A';  // A TLS greeting is no request.
    };
    for (bool open = true; open;) {
        while (open && input.find("\r\n\r\n") == input.npos) open = receive();
        if (!open) break;
        Seen seen;
        seen.head = input.substr(0, input.find("\r\n\r\n") + 4);
        std::istringstream(seen.head) >> seen.method >> seen.target;
        // Without the header atol gets an empty string and gives 0, so the request ends with its
        // head. With a head of 100 bytes and a length of 5, reading goes on until 105 bytes are
        // there.
        const std::size_t size = seen.head.size() + std::atol(seen.Header("Content-Length").c_str());
        while (open && input.size() < size) open = receive();
        if (!open) break;
        seen.body = input.substr(seen.head.size(), size - seen.head.size());
        // Bytes past this request stay in `input` as the start of the next one.
        input.erase(0, size);

        std::unique_lock lock(m_mutex);
        // Recorded before the answer goes out, so a test that has its answer also finds the
        // request in Requests().
        m_requests.push_back(seen);
        if (const Writer writer = m_writer) {
            // A writer may run for long, and its sender takes this mutex in Ending and Wait, so it
            // must run unlocked.
            lock.unlock();
            writer(seen, {*this, [&](std::string_view bytes) {
                              return BIO_write(chain, bytes.data(), static_cast<int>(bytes.size())) ==
                                     static_cast<int>(bytes.size());
                          }});
            break;
        }
        // The script runs with the mutex held: it must not call a member that locks, such as
        // Requests() on the same server, and it holds up the other connections meanwhile.
        const std::vector<std::string> pieces = m_pieces ? m_pieces(seen) : std::vector{m_script(seen)};
        lock.unlock();
        for (const std::string& piece : pieces) {
            if (&piece != &pieces.front()) std::this_thread::sleep_for(kPause);
            BIO_write(chain, piece.data(), static_cast<int>(piece.size()));
        }
        // Looks only near the start of the first piece, so the same words far down a body do not
        // hang up. The list of pieces must not be empty.
        open = pieces.front().substr(0, 200).find("Connection: close") == std::string::npos;
    }
    BIO_free_all(chain);
    // Closed at once, so that a test of many connections stays within the descriptor limit.
    const std::scoped_lock lock(m_mutex);
    // Ended entries hold -1 and open descriptors differ, so the number finds just this connection.
    // The entry itself stays, for the destructor to join its thread and for Connections() to count
    // it.
    std::ranges::find(m_connections, socket, &std::pair<int, std::thread>::first)->first = -1;
    close(socket);
    --m_open;
}

bool Server::Ending() const {
    const std::scoped_lock lock(m_mutex);
    return m_ending;
}

bool Server::Sender::Wait(std::chrono::milliseconds time) const {
    std::unique_lock lock(server.m_mutex);
    // wait_for returns the value of the predicate: false after the full time, which becomes true
    // here. The mutex is free during the sleep, so the destructor can set the flag.
    return !server.m_ended.wait_for(lock, time, [this] { return server.m_ending; });
}

Server::Writer Trickle(std::string head, std::string piece) {
    return [head = std::move(head), piece = std::move(piece)](const Seen&, const Server::Sender& send) {
        // The first `piece` follows `head` after 400 ms. A false from either a send or a wait ends
        // the loop, and Serve then hangs up.
        for (bool open = send(head); open && send.Wait(std::chrono::milliseconds(400)); open = send(piece)) {
        }
    };
}

std::vector<Seen> Server::Requests() const {
    const std::scoped_lock lock(m_mutex);
    return m_requests;
}

std::size_t Server::Connections() const {
    const std::scoped_lock lock(m_mutex);
    return m_connections.size();
}

std::size_t Server::OpenConnections() const {
    const std::scoped_lock lock(m_mutex);
    return m_open;
}

Servers StartServers(std::size_t count) {
    Servers servers;
    // A Server holds a mutex and cannot be moved, hence the pointers. Each asks for port 0 while
    // the earlier ones still listen.
    for (std::size_t index = 0; index < count; ++index) servers.push_back(std::make_unique<Server>(Hello));
    return servers;
}

std::size_t OpenConnections(const Servers& servers) {
    std::size_t open = 0;
    for (const auto& server : servers) open += server->OpenConnections();
    return open;
}

bool Eventually(const std::function<bool()>& holds) {
    // 500 tries with 10 ms after each make the five seconds, and the last call below covers what
    // happened during the final sleep.
    for (int attempt = 0; attempt < 500; ++attempt, std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
        if (holds()) return true;
    }
    return holds();
}

// Needs a server with a certificate, as plain HTTP has no context. Connections already made keep
// their limits.
void Server::LimitToTls12() const { SSL_CTX_set_max_proto_version(m_tls.get(), TLS1_2_VERSION); }

std::string Certificate(const std::string& name) {
    std::string path = ScratchPath(name + ".pem");
    // A file from an earlier call is used again, so clients and servers of one test meet the same
    // "ca".
    if (std::filesystem::exists(path)) return path;
    const std::string request =
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=" + name +
        " -keyout key -addext subjectAltName=" + (name == "misnamed" ? "DNS:other.test" : "IP:127.0.0.1,IP:127.0.0.2");
    // The call for "ca" completes while this string is built, before the command below reuses the
    // names `key` and `certificate`. Without -copy_extensions the signed certificate would lose
    // the request's subjectAltName. A -days of -1 ends its validity a day ago.
    const std::string sign = name == "ca" || name == "selfsigned"
                                 ? " -x509"
                                 : " 2>/dev/null | openssl x509 -req -copy_extensions copy -CA " + Certificate("ca") +
                                       (name == "expired" ? " -days -1" : " -days 2");
    // The && keeps a failed openssl from leaving a file at `path`, which the check for existence
    // would later accept.
    RunCommand(request + sign + " -out certificate 2>/dev/null && cat key certificate > " + path);
    return path;
}

int FreePort() {
    int port = 0;
    // The port is free on return but not reserved, so the caller should take it soon.
    close(Listen("127.0.0.1", port));
    return port;
}

Daemon::Daemon(const std::string& command, int port) {
    // exec replaces the shell with the program, so `m_process` is the program itself and the
    // destructor's signal reaches it.
    const std::string line = "PATH=$PATH:/usr/sbin; exec >/dev/null " + command;
    const char* arguments[] = {"sh", "-c", line.c_str(), nullptr};
    Require(posix_spawn(&m_process, "/bin/sh", nullptr, nullptr, const_cast<char**>(arguments), environ) ? E_FAIL
                                                                                                         : S_OK);
    const sockaddr_in address = Address("127.0.0.1", port);
    for (int attempt = 0, refused = 1; refused && attempt < 1000; ++attempt, usleep(10'000)) {
        // Each try takes a new socket, since one whose connect failed is not dependable for
        // another. 1000 tries 10 ms apart make about ten seconds.
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        refused = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        close(probe);
    }
}

Daemon::~Daemon() {
    kill(m_process, SIGKILL);
    waitpid(m_process, nullptr, 0);
}

ComPtr<IPropertySet> Properties(std::initializer_list<Property> properties) {
    auto set = Create<IPropertySet>(CLSID_PropertySet);
    for (const Property& property : properties) Require(set->SetProperty(property.name, property.value));
    return set;
}

ComPtr<IMessageConnection> Connect(std::initializer_list<Property> properties) {
    auto connection = Create<IMessageConnection>(CLSID_MessageConnection);
    Require(connection->putref_ConnectionProperties(Properties(properties).get()));
    return connection;
}

ComPtr<IHttpRequest> Request(BSTR url, LONG method, std::string_view body, BSTR header) {
    auto request = Create<IHttpRequest>(CLSID_HttpRequest);
    Require(request->put_URL(url));
    Require(request->put_Method(method));
    if (!body.empty()) Require(request->putref_Body(StreamOf(body).get()));
    if (header) Require(Get(request, &IHttpRequest::get_Headers)->AddHeader(header));
    return request;
}

// "(none)" tells a missing stream from an empty body.
std::string Text(IStream* stream) { return stream ? RestOf(*stream) : "(none)"; }

Fetched Fetch(const ComPtr<IMessageConnection>& connection, BSTR url) {
    ComPtr<IStream> body;
    const HRESULT result = connection->GetFile(url, body.put());
    return {result, Text(body.get())};
}

Fetched Send(const ComPtr<IMessageConnection>& connection, const ComPtr<IHttpRequest>& request,
             std::initializer_list<Property> options) {
    ComPtr<IHttpResponse> response;
    const HRESULT result = As<IMessageConnectionHttp>(connection)
                               ->SendHttpRequest(request.get(), Properties(options).get(), response.put());
    return {result, Text(response ? Get(response, &IHttpResponse::get_Body).get() : nullptr)};
}

ScopedClass OfferDialog(REFCLSID dialog, const std::function<HRESULT(IPropertySet&)>& show) {
    struct Dialog final : Implements<IConnectionDialog> {
        // Show is noexcept, so an exception from `show` would end the process. One Dialog is
        // shared by all creations while the class is registered.
        HRESULT Show(void*, IPropertySet* choices) noexcept override { return show(*choices); }
        std::function<HRESULT(IPropertySet&)> show;
    };
    const auto shown = Make<Dialog>();
    shown->show = show;
    return {dialog, [shown] { return ComPtr<IUnknown>(shown->AsUnknown()); }};
}

void SetSetting(StringView name, DWORD value) {
    Require(RegKey::Create(HKEY_CURRENT_USER, kSettingsKey).WriteDword(name, value) ? S_OK : E_FAIL);
}

// No other process sees what a test does in them.
constexpr int kOwnNamespaces = CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET;

// Only a process of one thread may enter a user namespace, so a child of the test asks.
std::string NamespacesRefused() {
    const pid_t child = fork();
    // The exit status carries errno to the parent, and _exit skips the exit handlers and buffers
    // copied from the test.
    if (child == 0) _exit(unshare(kOwnNamespaces) == 0 ? 0 : errno);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return std::string("no child to ask: ") + strerror(errno);
    const int refusal = WIFEXITED(status) ? WEXITSTATUS(status) : EINTR;
    return refusal ? std::string("the kernel gives no user namespace here: ") + strerror(refusal) : std::string();
}

bool WriteProcFile(const char* path, const std::string& text) {
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    const bool written = file >= 0 && write(file, text.data(), text.size()) == std::ssize(text);
    if (file >= 0) close(file);
    return written;
}

std::string EnterOwnNamespaces() {
    // Read before unshare, after which getuid gives the overflow id until a map is written. "1000
    // 1000 1" maps one id to itself.
    const std::string uid = std::to_string(getuid()) + ' ' + std::to_string(getuid()) + " 1";
    const std::string gid = std::to_string(getgid()) + ' ' + std::to_string(getgid()) + " 1";
    if (unshare(kOwnNamespaces) != 0) return std::string("unshare: ") + strerror(errno);
    // The order matters: the kernel lets an unprivileged process write gid_map only after
    // setgroups is denied.
    if (!WriteProcFile("/proc/self/uid_map", uid) || !WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/gid_map", gid))
        return std::string("the user's map: ") + strerror(errno);
    ifreq loopback{};
    std::strcpy(loopback.ifr_name, "lo");
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // A new network namespace starts with its loopback down. The flags are read first so that
    // IFF_UP is added to them.
    bool up = ioctl(probe, SIOCGIFFLAGS, &loopback) == 0;
    loopback.ifr_flags |= IFF_UP;
    up = up && ioctl(probe, SIOCSIFFLAGS, &loopback) == 0;
    close(probe);
    return up ? std::string() : std::string("the loopback: ") + strerror(errno);
}

void InFreshProcess(const std::function<void()>& test) {
    // The "threadsafe" style starts the test program anew and runs this test up to the
    // EXPECT_EXIT, so whatever precedes the call runs in both processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [&] {
        test();
        const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
        // Failures recorded in the child do not reach the parent's results, so they go to stderr
        // and the exit code, 1 on failure, makes EXPECT_EXIT fail.
        for (int i = 0; i < result.total_part_count(); ++i) std::cerr << result.GetTestPartResult(i);
        _exit(result.Failed());
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

}  // namespace vemo::test
