#include "servers.h"

namespace vemo::test {
namespace {

TEST(CacheThreads, EightUsersGetTheirOwnAnswersWhileTheCacheOverflows) {
    constexpr std::size_t kLarge = 8 << 20;
    const Server server([](const Seen& seen) {
        return Answer(200, seen.target + std::string(seen.Has("large") ? kLarge : 0, ' '),
                      seen.target.starts_with("/session") ? "Set-Cookie: session=1\r\n" : "");
    });
    const auto caching = [](const std::string& token) {
        const auto connection = Connect({{u"externalToken", token}});
        Require(As<IMessageConnectionImpl>(connection)->put_UseInMemoryCache(VARIANT_TRUE));
        return connection;
    };
    Send(caching("first"), Request(server.Url("/unused")));

    RunOnThreads(8, [&](int index) {
        const std::string token = std::to_string(index);
        const auto connection = caching(token);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Send(connection, Request(server.Url("/small"))).body, "/small?token=" + token);
            EXPECT_GT(Send(connection, Request(server.Url("/large" + std::to_string(i)))).body.size(), kLarge);
            // A short job, whose answers go with it.
            EXPECT_EQ(Send(caching(token), Request(server.Url("/session"))).body, "/session?token=" + token);
        }
    });

    const std::size_t requests = server.Requests().size();
    EXPECT_LT(requests, 1u + 8 * 15);
    Send(caching("first"), Request(server.Url("/unused")));
    EXPECT_EQ(server.Requests().size(), requests + 1) << "the least recently used answer was kept";
}

}  // namespace
}  // namespace vemo::test
