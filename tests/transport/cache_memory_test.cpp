#include <malloc.h>

#include "servers.h"

namespace vemo::test {
namespace {

std::size_t HeapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

ComPtr<IMessageConnection> Caching() {
    auto connection = Connect();
    Require(As<IMessageConnectionImpl>(connection)->put_UseInMemoryCache(VARIANT_TRUE));
    return connection;
}

// A host that makes a connection for each job, against a server that gives each of them a session. The server is a
// process of its own, so that what it records of the requests is not on this heap.
TEST(Cache, KeepsNothingOfAConnectionWithCookiesOnceItIsReleased) {
    InFreshProcess([] {
        const int port = FreePort();
        WriteFile(ScratchPath("www/items"), std::string(1000, 'x'));
        WriteFile(ScratchPath("nginx.conf"),
                  "daemon off; master_process off; pid pid; events {} http { access_log off; "
                  "client_body_temp_path t; proxy_temp_path t; fastcgi_temp_path t; uwsgi_temp_path t; "
                  "scgi_temp_path t; server { root www; add_header Set-Cookie \"session=abc\"; listen 127.0.0.1:" +
                      std::to_string(port) + "; } }");
        const Daemon nginx("nginx -e stderr -c nginx.conf -p " + ScratchPath(), port);
        const BString url = PathText("http://127.0.0.1:" + std::to_string(port) + "/items");
        const auto jobs = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const auto connection = Caching();
                ASSERT_OK(Send(connection, Request(url)).result);
                std::unordered_map<String, Response> responses;
                As<ICPPMessageConnection>(connection)->DownloadManyStreamsSync({String(url.view())}, responses);
                ASSERT_EQ(Text(responses.begin()->second.GetResponseData()).size(), 1000u);
            }
        };
        jobs(50);  // What the process learns once, it keeps.
        const std::size_t before = HeapInUse();
        jobs(2000);
        // Each job's answer, kept, would be more than 1,500 bytes.
        constexpr std::size_t kHeapNoise = 200'000;
        EXPECT_LE(HeapInUse(), before + kHeapNoise) << before;
    });
}

// Small answers cost the cache more in their heads than in their bodies.
TEST(Cache, CountsTheHeadsOfTheAnswersThatItKeeps) {
    const std::string head = "X-Padding: " + std::string(60'000, 'p') + "\r\n";
    const Server server([&](const Seen& seen) { return Answer(200, seen.target, head); });
    const auto connection = Caching();
    const auto get = [&](int index) {
        ASSERT_EQ(Send(connection, Request(server.Url("/" + std::to_string(index)))).body, "/" + std::to_string(index));
    };
    // The bound holds fewer than 2,500 of these heads, which the cache keeps in two bytes a character.
    constexpr int kAnswers = 3000;
    for (int i = 0; i < kAnswers; ++i) get(i);
    const std::size_t asked = server.Requests().size();
    get(kAnswers - 1);
    EXPECT_EQ(server.Requests().size(), asked) << "the last answer went";
    get(0);
    EXPECT_EQ(server.Requests().size(), asked + 1) << "the least recently used answer was kept";
}

}  // namespace
}  // namespace vemo::test
