// What the client does with an open socket between two requests.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <set>

#include "servers.h"

namespace vemo::test {
namespace {

const std::string kLarge(100'000, 'x');
const std::string kSmuggled = Answer(200, "SMUGGLED!");

/// Answers `/large` with 100,000 bytes, and `/chunked` with them in chunks, followed by `extra` on the same socket, at
/// once or after a pause, and any other path with the path itself.
Server::Pieces AnswersWithExtra(std::string extra, bool pauses) {
    return [extra = std::move(extra), pauses](const Seen& seen) {
        std::string first = Answer(200, kLarge);
        if (seen.target == "/chunked") {
            first = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
            for (std::size_t at = 0; at < kLarge.size(); at += 40'000) {
                const std::string chunk = kLarge.substr(at, 40'000);
                char size[16];
                first.append(size, std::to_chars(size, std::end(size), chunk.size(), 16).ptr);
                first += "\r\n" + chunk + "\r\n";
            }
            first += "0\r\n\r\n";
        } else if (seen.target != "/large") {
            return std::vector{Answer(200, seen.target)};
        }
        if (pauses) return std::vector{first, extra};
        return std::vector{first + extra};
    };
}

/// Long enough for the extra bytes to have come before the next request is sent.
void WaitForExtra(bool pauses) {
    if (pauses) std::this_thread::sleep_for(3 * Server::kPause);
}

ComPtr<IMessageConnection> ConnectTo(bool caches = false) {
    auto connection = Connect({{u"SSLVERIFYPEER", true}, {u"SSLCERTPATH", Certificate("ca")}});
    if (caches) Require(As<IMessageConnectionImpl>(connection)->put_UseInMemoryCache(VARIANT_TRUE));
    return connection;
}

std::string Failed(const char* what, const std::string& certificate, DWORD old, bool pauses) {
    return std::string(what) + (certificate.empty() ? " over HTTP" : " over HTTPS") + (old ? ", old connection" : "") +
           (pauses ? ", after a pause" : ", at once");
}

struct Extra {
    const char* what;
    const char* first;
    std::string bytes;
};
const Extra kExtras[] = {{"a second answer", "/large", kSmuggled},
                         {"a body past its length", "/large", "and more of the body"},
                         {"a second answer behind chunks", "/chunked", kSmuggled}};

/// Of each kind of extra bytes, over HTTP and HTTPS: apart, since their pauses add up.
class BytesLeftOnASocket : public testing::TestWithParam<std::tuple<std::size_t, const char*>> {};

// A second answer behind the first, or a body that runs past its length: either is left on the socket, which must then
// be closed, so that each request gets its own answer, also from the cache.
TEST_P(BytesLeftOnASocket, AreNeverTakenForTheNextAnswer) {
    const auto& [what, first, extra] = kExtras[std::get<0>(GetParam())];
    const std::string certificate = std::get<1>(GetParam());
    for (const DWORD old : {0, 1}) {
        for (const bool pauses : {false, true}) {
            SetSetting(u"UseOldWininetWrapper", old);
            const bool caches = pauses && extra == kSmuggled;
            const Server server(AnswersWithExtra(extra, pauses), certificate);
            const auto connection = ConnectTo(caches);
            const std::string context = Failed(what, certificate, old, pauses);
            EXPECT_EQ(Fetch(connection, server.Url(first)).body, kLarge) << context;
            WaitForExtra(pauses);
            for (const char* path : {"/next", "/third"}) {
                const Fetched fetched = Fetch(connection, server.Url(path));
                EXPECT_OK(fetched.result) << context;
                EXPECT_EQ(fetched.body, path) << context;
            }
            if (!caches) continue;
            const auto other = ConnectTo(true);
            EXPECT_EQ(Fetch(other, server.Url("/next")).body, "/next") << context;
            EXPECT_EQ(Fetch(other, server.Url("/third")).body, "/third") << context;
        }
    }
    SetSetting(u"UseOldWininetWrapper", 0);
}

INSTANTIATE_TEST_SUITE_P(Reuse, BytesLeftOnASocket,
                         testing::Combine(testing::Range(std::size_t{0}, std::size(kExtras)),
                                          testing::Values("", "good")));

std::map<std::string, std::string> Batch(const ComPtr<IMessageConnection>& connection, const Server& server,
                                         std::initializer_list<const char*> paths) {
    std::vector<std::u16string> urls;
    for (const char* path : paths) urls.push_back(ToUtf16(server.base + path));
    std::unordered_map<std::u16string, Response> responses;
    EXPECT_EQ(As<ICPPMessageConnection>(connection)->DownloadManyStreamsSync(urls, responses), 1u);
    std::map<std::string, std::string> bodies;
    for (const auto& [url, response] : responses)
        bodies[ToUtf8(url.substr(server.base.size()))] = Text(response.GetResponseData());
    return bodies;
}

TEST(Reuse, ABatchNeitherTakesNorLeavesBytesThatNobodyAskedFor) {
    for (const std::string certificate : {"", "good"}) {
        const Server server(AnswersWithExtra(kSmuggled, true), certificate);
        const auto connection = ConnectTo();
        EXPECT_EQ(Fetch(connection, server.Url("/large")).body, kLarge);
        WaitForExtra(true);
        EXPECT_EQ(Batch(connection, server, {"/a", "/b"}),
                  (std::map<std::string, std::string>{{"/a", "/a"}, {"/b", "/b"}}));

        EXPECT_EQ(Batch(connection, server, {"/large"}), (std::map<std::string, std::string>{{"/large", kLarge}}));
        WaitForExtra(true);
        EXPECT_EQ(Fetch(connection, server.Url("/c")).body, "/c");
    }
}

/// Keeps each body, the large one by name, and takes its time over the first that it gets.
struct SlowFirstReader final : CDownloadManyCallback {
    LONG OnRequestStarted(const String&, ByteRange) noexcept override { return 0; }
    LONG OnResponse(bool, String url, Response& response, ByteRange) noexcept override {
        if (bodies.empty()) std::this_thread::sleep_for(3 * Server::kPause);
        const std::string body = Text(response.GetResponseData());
        bodies[ToUtf8(url.substr(url.rfind(u'/')))] = body == kLarge ? "(large)" : body;
        return 0;
    }
    LONG OnFileDownloaded(LONG, const String&, const String&) noexcept override { return 0; }
    void OnCompleted() noexcept override {}

    std::map<std::string, std::string> bodies;
};

// The last bytes of an answer and a second one behind them come while the host reads the batch's first answer; the
// request that starts next finds that socket free before the answer on it has been seen to its end.
TEST(Reuse, ARequestOfABatchThatTakesTheSocketOfOneJustEndedGetsItsOwnAnswer) {
    for (const std::string certificate : {"", "good"}) {
        const Server server(
            [](const Seen& seen) {
                if (seen.target == "/close") return std::vector{Answer(200, "/close", "Connection: close\r\n")};
                if (seen.target != "/large") return std::vector{Answer(200, seen.target)};
                const std::string whole = Answer(200, kLarge);
                return std::vector{whole.substr(0, whole.size() - 1), whole.substr(whole.size() - 1) + kSmuggled};
            },
            certificate);
        const auto connection = ConnectTo();
        SlowFirstReader reader;
        const std::vector<String> urls{ToUtf16(server.base + "/close"), ToUtf16(server.base + "/large"),
                                       ToUtf16(server.base + "/next")};
        EXPECT_EQ(As<ICPPMessageConnection>(connection)->DownloadManyStreams(&reader, urls, nullptr, false, {}, 2), 1u);
        EXPECT_EQ(reader.bodies,
                  (std::map<std::string, std::string>{{"/close", "/close"}, {"/large", "(large)"}, {"/next", "/next"}}))
            << certificate;
        EXPECT_EQ(Fetch(connection, server.Url("/last")).body, "/last") << certificate;
    }
}

// Answers that end without a body of their length leave a clean socket, which either connection goes on using.
TEST(Reuse, AnswersWithoutABodyOfTheirLengthLeaveTheSocketOpen) {
    for (const std::string certificate : {"", "good"}) {
        const Server server(
            [](const Seen& seen) {
                if (seen.target == "/none") return std::string("HTTP/1.1 204 No Content\r\n\r\n");
                if (seen.target == "/same") return std::string("HTTP/1.1 304 Not Modified\r\nETag: \"a\"\r\n\r\n");
                if (seen.target == "/chunked")
                    return std::string(
                        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\nX-T: 1\r\n\r\n");
                if (seen.method == "HEAD") return std::string("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
                return Answer(200, seen.target);
            },
            certificate);
        for (const DWORD old : {0, 1}) {
            SetSetting(u"UseOldWininetWrapper", old);
            const auto connection = ConnectTo();
            for (const char* path : {"/a", "/none", "/b", "/same", "/chunked", "/c"})
                Fetch(connection, server.Url(path));
            ComPtr<IHttpResponse> response;
            As<IMessageConnectionHttp>(connection)
                ->SendHttpRequest(Request(server.Url("/head"), vemoHttpHead).get(), nullptr, response.put());
            EXPECT_EQ(Fetch(connection, server.Url("/d")).body, "/d");
            // Connections of the same settings share their sockets.
            EXPECT_EQ(server.Connections(), 1u) << certificate << (old ? ", old connection" : "");
        }
    }
    SetSetting(u"UseOldWininetWrapper", 0);
}

// Each kind of request that ends with a whole answer leaves its socket clean, and the next takes it: a connection of
// its own for each would cost a handshake each time.
TEST(Reuse, EveryKindOfRequestLeavesItsSocketForTheNext) {
    const std::string content = "0123456789" + std::string(300'000, 'r');
    for (const std::string version : {"", "TLS 1.3", "TLS 1.2"}) {
        const Server server(
            [&](const Seen& seen) {
                if (seen.target == "/continued")
                    return "HTTP/1.1 100 Continue\r\n\r\n" + Answer(200, "took " + std::to_string(seen.body.size()));
                if (seen.target == "/same")
                    return std::string("HTTP/1.1 304 Not Modified\r\nContent-Length: 7\r\n\r\n");
                if (seen.method == "HEAD") return std::string("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n");
                if (seen.method == "POST") return Answer(200, "took " + std::to_string(seen.body.size()));
                if (const std::string range = seen.Header("Range"); !range.empty())
                    return Answer(206, content.substr(6, 3), "Content-Range: bytes 6-8/300010\r\n");
                if (seen.target == "/large") return Answer(200, content);
                return Answer(200, seen.target);
            },
            version.empty() ? "" : "good");
        if (version == "TLS 1.2") server.LimitToTls12();
        for (const DWORD old : {1, 0}) {
            SetSetting(u"UseOldWininetWrapper", old);
            const auto connection = ConnectTo();
            const std::string body(200'000, 'p');
            for (int round = 0; round < 3; ++round) {
                EXPECT_EQ(Fetch(connection, server.Url("/a")).body, "/a");
                EXPECT_EQ(Send(connection, Request(server.Url("/post"), vemoHttpPost, body)).body, "took 200000");
                EXPECT_EQ(Send(connection, Request(server.Url("/continued"), vemoHttpPut, body)).body, "took 200000");
                EXPECT_OK(Send(connection, Request(server.Url("/head"), vemoHttpHead)).result);
                EXPECT_OK(Send(connection, Request(server.Url("/same"))).result);
                ComPtr<IStream> part;
                EXPECT_OK(connection->GetFileWithRangeStream(server.Url("/range"), 6, 8, part.put()));
                EXPECT_EQ(Text(part.get()), "678");
                EXPECT_EQ(Fetch(connection, server.Url("/large")).body, content);
            }
            EXPECT_EQ(server.Connections(), 1u) << version << (old ? ", old connection" : "");
            if (old) continue;
            // A batch of two opens a second socket at most, when its two requests happen to run at once, and its
            // next batches take those again.
            EXPECT_EQ(Batch(connection, server, {"/b", "/c"}),
                      (std::map<std::string, std::string>{{"/b", "/b"}, {"/c", "/c"}}));
            for (int round = 0; round < 3; ++round) {
                EXPECT_EQ(Batch(connection, server, {"/d", "/large"}),
                          (std::map<std::string, std::string>{{"/d", "/d"}, {"/large", content}}));
                EXPECT_EQ(Fetch(connection, server.Url("/e")).body, "/e");
            }
            EXPECT_LE(server.Connections(), 2u) << version;
        }
    }
    SetSetting(u"UseOldWininetWrapper", 0);
}

// A socket kept open for the next request must not pass to the programs that the host runs meanwhile.
TEST(Reuse, AKeptSocketStaysOutOfTheProgramsThatTheHostRuns) {
    const Server server(Hello);
    const auto connection = ConnectTo();
    ASSERT_EQ(Fetch(connection, server.Url()).body, "hello");
    // The TCP sockets among the descriptors of the program.
    EXPECT_EQ(RunCommand("for fd in /proc/self/fd/*; do link=$(readlink $fd); inode=${link#socket:[}; "
                         "[ \"$link\" != \"$inode\" ] && grep -q \" ${inode%]} \" /proc/net/tcp /proc/net/tcp6 && "
                         "echo $fd; done | wc -l"),
              "0\n");
    EXPECT_EQ(Fetch(connection, server.Url()).body, "hello");
    EXPECT_EQ(server.Connections(), 1u);
}

// Linux gives a socket the local port of another that goes to a different address, and the first port of its range
// to every socket that it can. With a range of two, as a network namespace of the test's own may set, two sockets to
// two hosts on one server port have the same pair of ports; the second port serves a socket that takes the place of
// one just closed. The second host writes a second answer a while after its first; neither socket may be taken for the
// other.
TEST(Reuse, TwoSocketsWithTheSamePortsAreToldApart) {
    if (const std::string refused = NamespacesRefused(); !refused.empty()) GTEST_SKIP() << refused;
    InFreshProcess([] {
        ASSERT_EQ(EnterOwnNamespaces(), "");
        ASSERT_TRUE(WriteProcFile("/proc/sys/net/ipv4/ip_local_port_range", "40000 40001")) << strerror(errno);
        // A socket that is closed leaves its ends free at once, not a minute later.
        ASSERT_TRUE(WriteProcFile("/proc/sys/net/ipv4/tcp_max_tw_buckets", "0")) << strerror(errno);
        for (const auto& [certificate, port] : {std::pair{"", 8080}, {"good", 8443}}) {
            const Server first(AnswersWithExtra({}, false), certificate, "127.0.0.1", port);
            const Server second(
                [](const Seen& seen) {
                    if (seen.target == "/first") return std::vector{Answer(200, seen.target), kSmuggled};
                    return std::vector{Answer(200, seen.target)};
                },
                certificate, "127.0.0.2", port);
            for (const DWORD old : {0, 1}) {
                SetSetting(u"UseOldWininetWrapper", old);
                const auto connection = ConnectTo();
                const std::string context = std::string(certificate) + (old ? ", old connection" : "");
                EXPECT_EQ(Fetch(connection, first.Url("/plain")).body, "/plain") << context;
                EXPECT_EQ(Fetch(connection, second.Url("/first")).body, "/first") << context;
                WaitForExtra(true);
                for (const char* path : {"/next", "/third"}) {
                    const Fetched fetched = Fetch(connection, second.Url(path));
                    EXPECT_OK(fetched.result) << context;
                    EXPECT_EQ(fetched.body, path) << context;
                }
                EXPECT_EQ(Fetch(connection, first.Url("/last")).body, "/last") << context;
            }
        }
    });
}

/// Gives up once its time has passed.
struct CancelAfter final : CancelTracker {
    explicit CancelAfter(std::chrono::milliseconds time) : end(std::chrono::steady_clock::now() + time) {}
    bool Continue() noexcept override { return std::chrono::steady_clock::now() < end; }
    std::chrono::steady_clock::time_point end;
};

/// Over HTTP and HTTPS: apart, since their pauses add up.
class AnAnswerCutShort : public testing::TestWithParam<const char*> {};

// An answer that its time-out or a cancel cuts short leaves the rest of itself, and a second answer, on its socket: the
// next request must not find them.
TEST_P(AnAnswerCutShort, TakesItsSocketAlong) {
    const std::string certificate = GetParam();
    const Server server(
        [](const Seen& seen) {
            if (seen.target != "/slow") return std::vector{Answer(200, seen.target)};
            const std::string whole = Answer(200, "0123456789");
            std::vector<std::string> pieces(8);  // Each after a pause: longer than the time-out in all.
            pieces.front() = whole.substr(0, whole.size() - 7);
            pieces.back() = whole.substr(whole.size() - 7) + kSmuggled;
            return pieces;
        },
        certificate);
    const auto connection =
        Connect({{u"SSLVERIFYPEER", true}, {u"SSLCERTPATH", Certificate("ca")}, {u"HTTPTIMEOUT", 1}});
    EXPECT_RESULT(Fetch(connection, server.Url("/slow")).result, ResultCode(0x80045317)) << certificate;
    std::this_thread::sleep_for(8 * Server::kPause);
    for (const char* path : {"/next", "/third"}) EXPECT_EQ(Fetch(connection, server.Url(path)).body, path);

    SlowFirstReader reader;
    CancelAfter cancel(2 * Server::kPause);
    EXPECT_EQ(As<ICPPMessageConnection>(connection)
                  ->DownloadManyStreams(&reader, {ToUtf16(server.base + "/slow")}, &cancel, false, {}, 2),
              0u);
    EXPECT_TRUE(reader.bodies.empty());
    std::this_thread::sleep_for(8 * Server::kPause);
    for (const char* path : {"/fourth", "/fifth"}) EXPECT_EQ(Fetch(connection, server.Url(path)).body, path);
    EXPECT_EQ(Batch(connection, server, {"/a", "/b"}),
              (std::map<std::string, std::string>{{"/a", "/a"}, {"/b", "/b"}}));
}

INSTANTIATE_TEST_SUITE_P(Reuse, AnAnswerCutShort, testing::Values("", "good"));

// Clean sockets stay open for the next request, over either version, and HTTP/2 goes on sharing one connection.
TEST(Reuse, ACleanSocketIsReusedOverHttp1AndHttp2) {
    const int plain = FreePort();
    const int secure = FreePort();
    const int multiplexed = FreePort();
    WriteFile(ScratchPath("www/a"), "alpha");
    WriteFile(ScratchPath("www/b"), "beta");
    const std::string listen = "listen 127.0.0.1:";
    WriteFile(ScratchPath("nginx.conf"),
              "daemon off; master_process off; pid pid; events {} http { access_log off; "
              "client_body_temp_path t; proxy_temp_path t; fastcgi_temp_path t; uwsgi_temp_path t; scgi_temp_path t; "
              "server { root www; add_header X-Connection $connection always; ssl_certificate good.pem; "
              "ssl_certificate_key good.pem; " +
                  listen + std::to_string(plain) + "; " + listen + std::to_string(secure) + " ssl; " + listen +
                  std::to_string(multiplexed) + " ssl http2; } }");
    Certificate("good");
    const Daemon nginx("nginx -e stderr -c nginx.conf -p " + ScratchPath(), multiplexed);
    for (const auto& [base, version] : {std::pair{"http://127.0.0.1:" + std::to_string(plain), "HTTP/1.1"},
                                        {"https://127.0.0.1:" + std::to_string(secure), "HTTP/1.1"},
                                        {"https://127.0.0.1:" + std::to_string(multiplexed), "HTTP/2"}}) {
        const auto connection = Connect({{u"SSLVERIFYPEER", true}, {u"SSLCERTPATH", Certificate("ca")}});
        std::set<std::u16string> connections;
        for (int round = 0; round < 5; ++round) {
            for (const auto& [path, body] : {std::pair{"/a", "alpha"}, {"/b", "beta"}}) {
                EXPECT_EQ(Fetch(connection, PathText(base + path)).body, body) << base;
                const String headers = Get(connection, &IMessageConnection::GetHttpResponseHeaders);
                EXPECT_TRUE(headers.starts_with(ToUtf16(version))) << base;
                const std::size_t line = headers.find(u"X-Connection: ") + 14;
                connections.insert(headers.substr(line, headers.find(u'\r', line) - line));
            }
        }
        EXPECT_EQ(connections.size(), 1u) << base;

        std::unordered_map<std::u16string, Response> responses;
        const std::vector<std::u16string> urls{ToUtf16(base + "/a"), ToUtf16(base + "/b")};
        EXPECT_EQ(As<ICPPMessageConnection>(connection)->DownloadManyStreamsSync(urls, responses), 1u);
        EXPECT_EQ(Text(responses[urls[0]].GetResponseData()), "alpha") << base;
        EXPECT_EQ(Text(responses[urls[1]].GetResponseData()), "beta") << base;
    }
}

}  // namespace
}  // namespace vemo::test
