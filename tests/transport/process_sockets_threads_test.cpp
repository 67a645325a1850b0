#include "servers.h"

namespace vemo::test {
namespace {

// Over its budget the process closes the idle sockets of engines that other threads' connections hold between their
// requests, and never one that a request is using.
TEST(ProcessSocketsThreads, EveryRequestSucceedsWhileOtherThreadsCloseIdleSockets) {
    constexpr std::size_t kMostIdleSockets = 256;
    std::vector<std::unique_ptr<Server>> servers;
    for (int index = 0; index < 20; ++index) servers.push_back(std::make_unique<Server>(Hello));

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

    const auto open = [&] {
        std::size_t count = 0;
        for (const auto& server : servers) count += server->OpenConnections();
        return count;
    };
    // A server hears of a closed socket a little after the client has closed it.
    for (int attempt = 0; attempt < 500 && open() > kMostIdleSockets; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LE(open(), kMostIdleSockets);
}

}  // namespace
}  // namespace vemo::test
