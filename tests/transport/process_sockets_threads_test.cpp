#include "servers.h"

namespace vemo::test {
namespace {

// Over its budget the process closes the idle sockets of engines that other threads' connections hold between their
// requests, and never one that a request is using.
TEST(ProcessSocketsThreads, EveryRequestSucceedsWhileOtherThreadsCloseIdleSockets) {
    const Servers servers = StartServers(20);

    RunOnThreads(8, [&](int thread) {
        std::vector<ComPtr<IMessageConnection>> connections;
        for (int user = 0; user < 4; ++user)
            connections.push_back(Connect({{u"USER", std::to_string(thread * 4 + user)}, {u"PASSWORD", "p"}}));
        for (int round = 0; round < 3; ++round) {
            for (const auto& connection : connections) {
                for (const auto& server : servers) EXPECT_EQ(Fetch(connection, server->Url()).body, "hello");
            }
        }
    });

    EXPECT_TRUE(Eventually([&] { return OpenConnections(servers) <= kMostIdleSockets; })) << OpenConnections(servers);
}

}  // namespace
}  // namespace vemo::test
