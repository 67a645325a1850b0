// What the process keeps of its servers between requests, over all its connections.
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>

#include "servers.h"
#include "support/faults.h"

namespace vemo::test {
namespace {

using namespace std::chrono_literals;

/// The hosts that an engine meets before it starts afresh.
constexpr std::size_t kMostHostsOfAnEngine = 256;

/// Each user has an engine of its own.
ComPtr<IMessageConnection> ConnectAs(int user) {
    return Connect({{u"USER", "user" + std::to_string(user)}, {u"PASSWORD", "p"}});
}

/// The idle sockets that a process may keep under its soft descriptor limit, or as it is when 0.
std::size_t IdleSocketsUnder(rlim_t limit) {
    if (limit != 0) {
        rlimit limits{};
        getrlimit(RLIMIT_NOFILE, &limits);
        limits.rlim_cur = limit;
        Require(setrlimit(RLIMIT_NOFILE, &limits) == 0 ? S_OK : E_FAIL);
    }
    return limit == 0 ? kMostIdleSockets : std::min<std::size_t>(kMostIdleSockets, limit / 4);
}

// A live connection keeps its engine between requests, and the pool keeps the engines of ended ones: over many
// identities and hosts, the sockets of either must not add up to the descriptor limit.
TEST(ProcessSockets, StayWithinOneBoundOverIdentitiesAndHosts) {
    for (const rlim_t limit : {rlim_t(0), rlim_t(600)}) {
        InFreshProcess([limit] {
            const std::size_t most = IdleSocketsUnder(limit);
            const Servers servers = StartServers(20);
            std::vector<ComPtr<IMessageConnection>> connections;
            for (int user = 0; user < 24; ++user) {
                connections.push_back(ConnectAs(user));
                for (const auto& server : servers) ASSERT_OK(Fetch(connections.back(), server->Url()).result);
            }
            EXPECT_TRUE(Eventually([&] { return OpenConnections(servers) <= most; }))
                << OpenConnections(servers) << " sockets held by live connections, under a limit of " << limit;

            connections.clear();
            for (int user = 24; user < 48; ++user) {
                for (const auto& server : servers) ASSERT_OK(Fetch(ConnectAs(user), server->Url()).result);
            }
            EXPECT_TRUE(Eventually([&] { return OpenConnections(servers) <= most; }))
                << OpenConnections(servers) << " sockets held by the pool, under a limit of " << limit;
            for (const auto& server : servers) EXPECT_OK(Fetch(ConnectAs(47), server->Url()).result);
        });
    }
}

// Nobody drives the engine of a connection between its requests, nor an engine in the pool; libcurl would close such a
// socket only when its engine is driven again.
TEST(ProcessSockets, IdleLongerThanTheirAgeCloseWithoutAnotherRequestOnTheirEngine) {
    InFreshProcess([] {
        ScopedClock clock(std::chrono::system_clock::now());
        const Server held(Hello), pooled(Hello), young(Hello);
        const auto holder = ConnectAs(1);
        ASSERT_OK(Fetch(holder, held.Url()).result);
        ASSERT_OK(Fetch(ConnectAs(2), pooled.Url()).result);
        clock.Advance(100s);
        ASSERT_OK(Fetch(ConnectAs(3), young.Url()).result);
        clock.Advance(20s);
        ASSERT_OK(Fetch(ConnectAs(4), young.Url()).result);

        EXPECT_TRUE(Eventually([&] { return held.OpenConnections() == 0; })) << "held by a live connection";
        EXPECT_TRUE(Eventually([&] { return pooled.OpenConnections() == 0; })) << "in the pool";
        EXPECT_EQ(young.OpenConnections(), 2u);
        EXPECT_OK(Fetch(holder, held.Url()).result);
    });
}

// A forked child that fills the pool of idle engines closes the oldest of its own, never one of its parent's: the TLS
// session of that engine's socket would say goodbye to the server, which then hangs up on the parent.
TEST(ProcessSockets, AForkedChildThatFillsThePoolLeavesItsParentsSocketsOpen) {
    InFreshProcess([] {
        const Server parents(Hello, "good"), childs(Hello);
        const auto parent = [] { return Connect({{u"SSLVERIFYPEER", true}, {u"SSLCERTPATH", Certificate("ca")}}); };
        ASSERT_OK(Fetch(parent(), parents.Url()).result);
        const pid_t child = fork();
        if (child == 0) {
            for (int user = 1; user <= 20; ++user) {
                if (FAILED(Fetch(ConnectAs(user), childs.Url()).result)) _exit(1);
            }
            _exit(0);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(status, 0);
        ASSERT_OK(Fetch(parent(), parents.Url()).result);
        EXPECT_EQ(parents.Connections(), 1u);
    });
}

// A connection that a forked child goes on using talks on sockets of its own: the parent's socket would carry the
// requests of both, and their answers, to either.
TEST(ProcessSockets, AForkedChildSendsNothingOnItsParentsSockets) {
    InFreshProcess([] {
        const Server server(Hello);
        const auto connection = ConnectAs(0);
        ASSERT_OK(Fetch(connection, server.Url()).result);
        const pid_t child = fork();
        if (child == 0) _exit(Fetch(connection, server.Url("/child")).body == "hello" ? 0 : 1);
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(server.Connections(), 2u);
        ASSERT_OK(Fetch(connection, server.Url()).result);
        EXPECT_EQ(server.Connections(), 2u);
    });
}

// A sweep that runs out of memory while it closes the pool's engines leaves the pool whole for the next request.
TEST(ProcessSockets, ASweepWithoutMemoryLeavesThePoolWhole) {
    InFreshProcess([] {
        const Servers servers = StartServers(2);
        rlimit limits{};
        getrlimit(RLIMIT_NOFILE, &limits);
        const rlim_t high = limits.rlim_cur;
        int user = 0;
        SweepAllocations([&] {
            // On a thread of its own, whose blocks are not refused: engines in the pool with two sockets each.
            ComPtr<IPropertySet> properties;
            std::ptrdiff_t open = 0;
            std::thread([&] {
                for (int i = 0; i < 8; ++i) {
                    const auto connection = ConnectAs(++user);
                    for (const auto& server : servers) Fetch(connection, server->Url());
                }
                properties = Properties({{u"USER", "user" + std::to_string(++user)}, {u"PASSWORD", "p"}});
                open = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
            }).join();
            // A budget that the pool's sockets pass, so that the next request's engine closes several of them.
            limits.rlim_cur = static_cast<rlim_t>(open) + 8;
            setrlimit(RLIMIT_NOFILE, &limits);
            ComPtr<IMessageConnection> connection;
            ComPtr<IStream> body;
            HRESULT result = CreateInstanceAs(connection, CLSID_MessageConnection);
            if (SUCCEEDED(result)) result = connection->putref_ConnectionProperties(properties.get());
            if (SUCCEEDED(result)) result = connection->GetFile(servers[0]->Url(), body.put());
            limits.rlim_cur = high;
            setrlimit(RLIMIT_NOFILE, &limits);
            return result;
        });
    });
}

// Each new host leaves its name and its bundle in libcurl's state of the engine, which every later request walks: an
// engine starts afresh after so many hosts, but keeps serving the hosts that it knows.
TEST(ProcessSockets, EngineStartsAfreshAfterSoManyNewHosts) {
    InFreshProcess([] {
        const Server known(Hello);
        const Servers fresh = StartServers(kMostHostsOfAnEngine + 10);
        const auto connection = ConnectAs(1);
        for (const auto& server : fresh) {
            ASSERT_OK(Fetch(connection, known.Url()).result);
            ASSERT_OK(Fetch(connection, server->Url()).result);
        }
        EXPECT_EQ(known.Connections(), 2u);
        EXPECT_EQ(known.Requests().size(), fresh.size());

        // A batch keeps several requests under way at once, on sockets that a fresh start must leave alone.
        std::vector<String> urls;
        for (const auto& server : fresh) urls.emplace_back(server->Url("/batch").view());
        std::unordered_map<String, Response> responses;
        EXPECT_EQ(As<ICPPMessageConnection>(connection)->DownloadManyStreamsSync(urls, responses), 1u);
        for (const String& url : urls) EXPECT_EQ(responses[url].GetStatusCode(), 200);
    });
}

}  // namespace
}  // namespace vemo::test
