#include "token_service.h"

namespace vemo::test {
namespace {

TEST(TokenThreads, ShareTheCacheWhileItOverflows) {
    const Server tokens(TokenService());
    const SignInDesk desk{tokens};
    for (int user = 0; user < 1000; ++user) desk.TokenFor(std::to_string(user));
    // Fewer than the cache keeps, so that each thread finds again what it just got while the first thousand go.
    RunOnThreads(8, [&](int index) {
        const SignInDesk own{tokens};
        for (int user = 0; user < 100; ++user) {
            const std::string name = std::to_string(index) + "." + std::to_string(user);
            const String token = own.TokenFor(name);
            EXPECT_FALSE(token.empty());
            EXPECT_EQ(own.TokenFor(name), token) << name;
        }
    });
    EXPECT_EQ(TokensHandedOut(tokens), 1000u + 8 * 100);
    EXPECT_EQ(desk.TokenFor("0"), u"T1801");
}

}  // namespace
}  // namespace vemo::test
