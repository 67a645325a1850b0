/*
 * Times the library's HTTP client against libcurl and the curl tool: small requests with and
 * without TLS, a batch, cache hits, a 1 GiB download and a 256 MiB upload. All traffic stays on
 * the loopback address. Nginx runs as a child process and serves files from a temporary folder,
 * while Sink answers uploads from threads of this process. RunBenchmarks holds the Nginx object
 * until the end, because its destructor kills the server and deletes the folder with the
 * certificate that the TLS benchmarks need.
 */
#include <arpa/inet.h>
#include <curl/curl.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "harness/harness.h"
#include "vemo/collections.h"
#include "vemo/transport.h"

namespace vemo::bench {
namespace {

constexpr int kBatchSize = 1000;
// Our batch gets this as an argument; the peer gets it as its number of handles and its connection
// limit.
constexpr int kConcurrency = 16;

void Shell(const std::string& command) { Check(std::system(command.c_str()) == 0 ? S_OK : E_FAIL); }

std::string FreeAddress() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back.
    sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
    socklen_t size = sizeof address;
    auto* const generic = reinterpret_cast<sockaddr*>(&address);
    // Both calls answer 0 on success, and `||` keeps getsockname from running after a failed bind.
    Check(bind(probe, generic, size) || getsockname(probe, generic, &size) ? E_FAIL : S_OK);
    close(probe);
    return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

/// Serves /small (1 KiB) and /large (1 GiB) from a temporary folder.
struct Nginx {
    Nginx() {
        Check(mkdtemp(folder.data()) ? S_OK : E_FAIL);
        // The stream is a temporary, so the configuration is flushed and closed at the end of this
        // statement, before the server starts. Without a daemon or a master process, the forked
        // process is the server itself, and killing it is enough. The second server block has no
        // keep-alive, which gives the `closing` address its behavior.
        std::ofstream(folder + "/nginx.conf")
            << "daemon off; master_process off; pid pid; events {} http { access_log off; keepalive_requests 1000000; "
               "client_body_temp_path t; proxy_temp_path t; fastcgi_temp_path t; uwsgi_temp_path t; scgi_temp_path t; "
               "ssl_certificate cert.pem; ssl_certificate_key key.pem; server { root .; listen "
            << plain << "; listen " << secure << " ssl; } server { root .; keepalive_timeout 0; listen " << closing
            << " ssl; } }";
        // The certificate signs itself, so the clients can name the same cert.pem as their
        // authority. It carries the IP address because the URLs use that instead of a host name.
        // truncate sets the file sizes without writing any data.
        Shell("cd " + folder +
              " && truncate -s 1K small && truncate -s 1G large && openssl req -x509 -newkey rsa:2048 "
              "-nodes -subj /CN=bench -addext subjectAltName=IP:127.0.0.1 -keyout key.pem -out cert.pem 2>/dev/null");
        if ((process = fork()) == 0) {
            // The kernel kills the server if this process dies before the destructor runs. The
            // setting survives the execl.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            execl("/usr/sbin/nginx", "nginx", "-e", "stderr", "-c", "nginx.conf", "-p", folder.c_str(), nullptr);
            // Reached only if execl fails. A plain return would let the child go on as a second
            // benchmark process.
            _exit(1);
        }
        // Retries while the connection is refused, so the constructor returns only once the server
        // answers.
        Shell("curl -s --retry 5 --retry-connrefused -o /dev/null http://" + plain + "/small");
    }

    ~Nginx() {
        kill(process, SIGKILL);
        // Waits for the server to be gone before its folder is deleted.
        waitpid(process, nullptr, 0);
        std::filesystem::remove_all(folder);
    }

    std::string folder = std::filesystem::temp_directory_path() / "vemo-bench-XXXXXX";
    const std::string plain = FreeAddress();
    const std::string secure = FreeAddress();
    const std::string closing = FreeAddress();  ///< Over TLS, and it hangs up after each answer.
    pid_t process;
};

/// The size of some bytes and the XOR of their 64-bit words, which is the same however they are split.
class Digest {
public:
    void Absorb(const char* data, std::size_t size) noexcept {
        std::size_t i = 0;
        // Fills up a word that an earlier call left unfinished. After pieces of 5 and 11 bytes,
        // the second call takes 3 bytes here and the other 8 as one whole word below.
        for (; i < size && m_total % 8 != 0; ++i) AbsorbByte(data[i]);
        for (; i + 8 <= size; i += 8, m_total += 8) {
            ULONGLONG word = 0;
            // memcpy because `data + i` need not be aligned. The word matches what AbsorbByte
            // builds on little-endian machines, where the first byte is the lowest.
            std::memcpy(&word, data + i, 8);
            m_sum ^= word;
        }
        for (; i < size; ++i) AbsorbByte(data[i]);
    }
    // Mixes in the unfinished word without changing the state, so it can be called at any time and
    // needs no closing step.
    std::string Text() const { return std::to_string(m_total) + ':' + std::to_string(m_sum ^ m_partial); }

private:
    void AbsorbByte(char byte) noexcept {
        // The cast to unsigned keeps a negative char from setting the higher bits. The byte with
        // index 3 in its word is shifted by 24 bits.
        m_partial |= ULONGLONG(static_cast<unsigned char>(byte)) << (8 * (m_total++ % 8));
        if (m_total % 8 == 0) m_sum ^= std::exchange(m_partial, 0);
    }

    ULONGLONG m_total = 0;
    ULONGLONG m_sum = 0;
    ULONGLONG m_partial = 0;
};

/// Takes in POSTs, and answers each with the `Digest` of its body.
class Sink {
public:
    Sink() : m_listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
        socklen_t size = sizeof address;
        auto* const generic = reinterpret_cast<sockaddr*>(&address);
        Check(bind(m_listener, generic, size) || listen(m_listener, 16) || getsockname(m_listener, generic, &size)
                  ? E_FAIL
                  : S_OK);
        url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/upload";
        // The thread takes a copy of the descriptor and not `this`, so it can go on accepting
        // after the Sink object is gone.
        std::thread([listener = m_listener] {
            for (int peer = 0; (peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
                std::thread(Serve, peer).detach();
        }).detach();
    }

    std::string url;

private:
    static void Serve(int peer) {
        std::vector<char> buffer(1 << 20);
        // Each turn serves one request, so a client can keep its connection for the next.
        for (std::string head;; head.clear()) {
            // The head may arrive in several pieces, and the last of them may already hold the
            // start of the body.
            while (head.find("\r\n\r\n") == head.npos) {
                const ssize_t count = recv(peer, buffer.data(), buffer.size(), 0);
                // Zero means that the client hung up, and a negative count is an error; both end
                // the connection.
                if (count <= 0) return static_cast<void>(close(peer));
                head.append(buffer.data(), count);
            }
            const std::size_t start = head.find("\r\n\r\n") + 4;
            const std::size_t field = head.find("Content-Length: ");
            // 16 is the length of the field name with its colon and space, and stoull stops at the
            // line end. A request without the field counts as having no body.
            ULONGLONG left = field == head.npos ? 0 : std::stoull(head.substr(field + 16));
            Digest digest;
            digest.Absorb(head.data() + start, head.size() - start);
            // Relies on a client that waits for the answer before it sends another request. Bytes
            // beyond this body would make the unsigned number wrap around.
            left -= head.size() - start;
            while (left > 0) {
                // Asks for no more than is left of this body.
                const ssize_t count = recv(peer, buffer.data(), std::min<ULONGLONG>(left, buffer.size()), 0);
                if (count <= 0) return static_cast<void>(close(peer));
                digest.Absorb(buffer.data(), count);
                left -= count;
            }
            const std::string body = digest.Text();
            const std::string answer =
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            // MSG_NOSIGNAL turns a connection closed by the client into an error here, instead of
            // a SIGPIPE that would end the whole process.
            if (send(peer, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) break;
        }
        close(peer);
    }

    const int m_listener;
};

ComPtr<IHttpRequest> RequestFor(const std::string& url) {
    const auto request = Create<IHttpRequest>(CLSID_HttpRequest);
    Check(request->put_URL(BString(ToUtf16(url))));
    return request;
}

void Send(IMessageConnectionHttp& connection, IHttpRequest& request) {
    ComPtr<IHttpResponse> response;
    Check(connection.SendHttpRequest(&request, nullptr, response.put()));
}

std::shared_ptr<CURL> BareHandle(const std::string& url) {
    const std::shared_ptr<CURL> curl(curl_easy_init(), curl_easy_cleanup);
    // libcurl expects the number of bytes taken, and any other number aborts the transfer. The
    // element size before it is always 1. The declared type turns the lambda into a function
    // pointer, which the variadic curl_easy_setopt needs.
    const curl_write_callback drop = [](char*, std::size_t, std::size_t size, void*) { return size; };
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, drop);
    return curl;
}

// Each side keeps one connection object or handle for all 1000 requests, so the cost of connecting
// is spread over them. With a plain HTTP address, libcurl has no use for the certificate.
void SmallGets(std::string_view name, const std::string& url, const std::string& authority) {
    const auto properties = Create<IPropertySet>(CLSID_PropertySet);
    Check(properties->SetProperty(u"SSLVERIFYPEER"_bstr, Variant(true)));
    Check(properties->SetProperty(u"SSLCERTPATH"_bstr, Variant(ToUtf16(authority))));
    const auto connection = Create<IMessageConnectionHttp>(CLSID_MessageConnection);
    Check(Query<IMessageConnection>(connection)->putref_ConnectionProperties(properties.get()));
    const auto request = RequestFor(url);
    const auto curl = BareHandle(url);
    curl_easy_setopt(curl.get(), CURLOPT_CAINFO, authority.c_str());
    Compare(name, Repeat(1000, [&] { Send(*connection, *request); }), "libcurl",
            Repeat(1000, [&] { Check(curl_easy_perform(curl.get()) == CURLE_OK ? S_OK : E_FAIL); }), SpeedAtLeast(0.8));
}

void Batch(const std::string& url) {
    std::vector<String> urls;
    // The query, ?0 to ?999, makes every URL different, while the server still answers with the
    // same file.
    for (int i = 0; i < kBatchSize; ++i) urls.push_back(ToUtf16(url + '?' + std::to_string(i)));
    const auto connection = Create<ICPPMessageConnection>(CLSID_MessageConnection);
    struct Checker final : CDownloadManyCallback {
        LONG OnRequestStarted(const String&, ByteRange) noexcept override { return 0; }
        LONG OnResponse(bool answered, String, Response&, ByteRange) noexcept override {
            Check(answered ? S_OK : E_FAIL);
            return 0;
        }
        LONG OnFileDownloaded(LONG, const String&, const String&) noexcept override { return 0; }
        void OnCompleted() noexcept override {}
    } checker;

    std::vector<std::shared_ptr<CURL>> handles(kConcurrency);
    std::ranges::generate(handles, [&] { return BareHandle(url); });
    const std::shared_ptr<CURLM> multi(curl_multi_init(), curl_multi_cleanup);
    curl_multi_setopt(multi.get(), CURLMOPT_MAXCONNECTS, long{kConcurrency});
    const auto bare = [&] {
        int started = 0;
        const auto start = [&](CURL* curl) {
            // libcurl copies the URL, so the temporary string may go right after the call.
            curl_easy_setopt(curl, CURLOPT_URL, (url + '?' + std::to_string(started++)).c_str());
            curl_multi_add_handle(multi.get(), curl);
        };
        // Starts 16 transfers. Each of the first 984 that finish then starts another on its
        // handle, and the last 16 start none, which makes 1000.
        for (const auto& handle : handles) start(handle.get());
        for (int finished = 0, count = 0; finished < kBatchSize;) {
            // Sleeps until a socket is ready, or for 100 ms at most, instead of spinning.
            curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
            curl_multi_perform(multi.get(), &count);
            for (; const CURLMsg* message = curl_multi_info_read(multi.get(), &count); ++finished) {
                // Taken out first, because the message is no longer valid once its handle is
                // removed.
                CURL* const curl = message->easy_handle;
                curl_multi_remove_handle(multi.get(), curl);
                if (started < kBatchSize) start(curl);
            }
        }
    };
    Compare("1,000 URLs in one batch, per URL",
            {[&] { connection->DownloadManyStreams(&checker, urls, nullptr, false, {}, kConcurrency); }, kBatchSize},
            "libcurl multi", {bare, kBatchSize}, SpeedAtLeast(0.8));
}

void LargeFile(const std::string& url, const std::string& file) {
    const auto download = [&] {
        Check(Create<IMessageConnection>(CLSID_MessageConnection)
                  ->GetFile2(BString(ToUtf16(url)), BString(ToUtf16(file))));
    };
    // Like ours, the file is complete on the disk before it takes its name.
    const auto peer = [&] {
        // With -f an HTTP error makes curl fail, so the chain stops before the rename and Shell
        // reports it.
        Shell("rm -f " + file + " && curl -sf -o " + file + ".part " + url + " && sync " + file + ".part && mv " +
              file + ".part " + file);
    };
    Compare("1 GiB to a file", {download}, "curl", {peer}, SpeedAtLeast(0.9), 3);
    // A limit of 64 MiB can hold only if the body goes to the disk in pieces.
    Report("1 GiB to a file, memory", PeakMemory(download), "limit", 64, "MiB", CostAtMost(1));
}

void Upload(const std::string& url) {
    constexpr std::size_t kSize = 256 << 20;
    std::string bytes(kSize, '\0');
    // Varied bytes, such as 0 for i = 0 and 187 for i = 1, make the digest react to damage. With
    // zeros throughout, its XOR would be 0 whatever part arrived.
    for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    Digest sent;
    sent.Absorb(bytes.data(), bytes.size());
    const std::string expected = sent.Text();

    const auto connection = Create<IMessageConnectionHttp>(CLSID_MessageConnection);
    const auto body = Create<IMemoryBlobStream>(CLSID_MemoryBlobStream);
    ULONG written = 0;
    Check(body->Write(bytes.data(), kSize, &written));
    Check(written == kSize ? S_OK : E_FAIL);
    const auto request = RequestFor(url);
    Check(request->put_Method(vemoHttpPost));
    Check(request->putref_Body(body.get()));
    std::string ourAnswer;
    const auto ours = [&] {
        ComPtr<IHttpResponse> response;
        Check(connection->SendHttpRequest(request.get(), nullptr, response.put()));
        ComPtr<IStream> answer;
        Check(response->get_Body(answer.put()));
        ReadAll(*answer, ourAnswer);
    };

    const auto curl = BareHandle(url);
    std::string peerAnswer;
    const curl_write_callback keep = [](char* data, std::size_t, std::size_t size, void* answer) {
        static_cast<std::string*>(answer)->append(data, size);
        return size;
    };
    // An empty Expect field stops libcurl from asking for a "100 Continue" and waiting for it, as
    // Sink sends only the final answer.
    const std::shared_ptr<curl_slist> noWaiting(curl_slist_append(nullptr, "Expect:"), curl_slist_free_all);
    // libcurl does not copy these bytes or the header list, so both must outlive the transfers.
    // The explicit size is needed because the data contains zeros, where a string would end.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, bytes.data());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{kSize});
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, noWaiting.get());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &peerAnswer);
    const auto peer = [&] {
        // The callback appends, so the answer of the run before has to go first.
        peerAnswer.clear();
        Check(curl_easy_perform(curl.get()) == CURLE_OK ? S_OK : E_FAIL);
    };
    const auto answered = [&](const std::string& answer) {
        // Refers to the caller's string and not to a copy, so it judges what the latest run left
        // there. A good answer starts with 268435456, the size of the body.
        return [&] { return answer == expected ? std::string() : "the server received " + answer; };
    };
    Compare("256 MiB POST upload", {ours, 1, answered(ourAnswer)}, "libcurl", {peer, 1, answered(peerAnswer)},
            SpeedAtLeast(0.9), 3);
}

void FirstRequests(const std::string& url, const std::string& authority) {
    constexpr int kCount = 30;
    const auto properties = Create<IPropertySet>(CLSID_PropertySet);
    Check(properties->SetProperty(u"SSLVERIFYPEER"_bstr, Variant(true)));
    Check(properties->SetProperty(u"SSLCERTPATH"_bstr, Variant(ToUtf16(authority))));
    const auto request = RequestFor(url);
    // The connection object is new for each request, while the properties and the request are made
    // once, outside the timed work.
    const auto ours = [&] {
        const auto connection = Create<IMessageConnectionHttp>(CLSID_MessageConnection);
        Check(Query<IMessageConnection>(connection)->putref_ConnectionProperties(properties.get()));
        Send(*connection, *request);
    };
    // The server hangs up after each answer, so that every request has a handshake of its own.
    const auto curl = BareHandle(url);
    curl_easy_setopt(curl.get(), CURLOPT_CAINFO, authority.c_str());
    const auto peer = [&] {
        long status = 0;
        Check(curl_easy_perform(curl.get()) == CURLE_OK ? S_OK : E_FAIL);
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        // libcurl reports success for an HTTP error status too, so the status needs a check of its
        // own.
        Check(status == 200 ? S_OK : E_FAIL);
    };
    Compare("first request of a connection, with TLS", Repeat(kCount, ours), "libcurl", Repeat(kCount, peer),
            SpeedAtLeast(0.8), 5);
}

Side CacheHits(const std::string& url, int threadCount) {
    constexpr int kHits = 50'000;
    // Takes the URL by value, since the Side is used after CacheHits has returned. Each thread has
    // its own connection object and its own URL, told apart by the index.
    const auto hit = [url](int index) {
        const auto connection = Create<IMessageConnectionHttp>(CLSID_MessageConnection);
        Check(Query<IMessageConnectionImpl>(connection)->put_UseInMemoryCache(VARIANT_TRUE));
        const auto request = RequestFor(url + '?' + std::to_string(index));
        for (int i = 0; i < kHits; ++i) Send(*connection, *request);
    };
    const auto work = [=] {
        // A jthread joins when it is destroyed, so the work ends only after every thread has
        // finished.
        std::vector<std::jthread> threads;
        for (int i = 0; i < threadCount; ++i) threads.emplace_back(hit, i);
    };
    // Counts the hits of all threads together, 400,000 for eight.
    return {work, static_cast<double>(kHits) * threadCount};
}

}  // namespace

void RunBenchmarks() {
    // Keeps proxy settings in the environment from diverting the loopback requests. It comes
    // before Nginx, whose constructor already runs curl.
    setenv("no_proxy", "127.0.0.1", 1);
    const Nginx nginx;
    const std::string small = "http://" + nginx.plain + "/small";
    SmallGets("small GET", small, nginx.folder + "/cert.pem");
    SmallGets("small GET over HTTPS", "https://" + nginx.secure + "/small", nginx.folder + "/cert.pem");
    FirstRequests("https://" + nginx.closing + "/small", nginx.folder + "/cert.pem");
    Batch(small);
    Compare("cache hit, 8 threads", CacheHits(small, 8), "1 thread", CacheHits(small, 1), SpeedPerCoreAtLeast(0.5, 8),
            5);
    LargeFile("http://" + nginx.plain + "/large", nginx.folder + "/copy");
    // The temporary Sink lives until Upload returns, which keeps the reference to its URL valid.
    Upload(Sink().url);
}

}  // namespace vemo::bench
