#include "platform/http/engine.h"

#include <sys/resource.h>

#include <algorithm>
#include <ranges>

#include "platform/http/exchange.h"
#include "platform/http/url.h"
#include "platform/system/seams.h"

namespace vemo::http {
namespace {

constexpr std::size_t kMostIdleEngines = 16;
constexpr long kMostOpenSockets = 100;
/// Of the whole process, in the pool and in the clients' hands, when the descriptor limit is high.
constexpr std::size_t kMostIdleSocketsOfProcess = 256;
/// Of the soft descriptor limit, idle sockets take at most this part; files and the host's own sockets need the rest.
constexpr rlim_t kDescriptorsPerIdleSocket = 4;
/// libcurl's own (CURLOPT_MAXAGE_CONN): it would not reuse a socket idle any longer.
constexpr std::chrono::seconds kLongestIdle{118};
constexpr std::chrono::seconds kSweepInterval{1};
/// A name and a bundle of each host stay in libcurl's state of a multi handle, which every later request walks.
constexpr std::size_t kMostHosts = 256;
constexpr int kPollMilliseconds = 100;

std::size_t IdleSocketBudget() noexcept {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMostIdleSocketsOfProcess;
    return std::clamp<std::size_t>(limit.rlim_cur / kDescriptorsPerIdleSocket, 1, kMostIdleSocketsOfProcess);
}

/// The one clock of the library, which a test can move; a jump only closes idle sockets early or late.
std::int64_t NowNanoseconds() noexcept {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Now().time_since_epoch()).count();
}

}  // namespace

struct Engine::Pool {
    Pool() {
        idle.reserve(kMostIdleEngines + 1);
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }

    bool IsOverBudget() const noexcept { return openSockets.load() > budget.load(); }

    std::mutex mutex;
    std::vector<std::unique_ptr<Engine>> idle;  ///< The most recently used last.
    std::vector<Engine*> all;                   ///< In the pool, or held by clients.
    std::atomic<std::size_t> held{0};
    std::atomic<std::size_t> openSockets{0};
    std::atomic<std::size_t> budget{IdleSocketBudget()};
    std::atomic<Nanoseconds> lastSweep{0};
};

Engine::Pool& Engine::ThePool() {
    static auto& pool = *new Pool;  // Never destroyed: OpenSSL may end first.
    return pool;
}

std::vector<std::unique_ptr<Engine>> Engine::Sweep(Pool& pool, Nanoseconds now) {
    const Nanoseconds longestIdle = std::chrono::nanoseconds(kLongestIdle).count();
    const auto isOld = [&](const Engine& engine) { return now - engine.m_lastUsed.load() >= longestIdle; };
    pool.lastSweep = now;
    pool.budget = IdleSocketBudget();
    std::size_t open = pool.openSockets;
    const std::size_t budget = pool.budget;

    // The pool's engines go first, the least recently used first. A forked child leaves its parent's alone: their TLS
    // sessions would say goodbye on the parent's sockets.
    std::vector<std::unique_ptr<Engine>> closing;
    closing.reserve(pool.idle.size());  // Once an engine has left its place, nothing throws until all have.
    for (auto& engine : pool.idle) {
        if ((!isOld(*engine) && open <= budget) || engine->m_process != getpid()) continue;
        open -= std::min(open, engine->m_published.load());
        std::erase(pool.all, engine.get());
        closing.push_back(std::move(engine));
    }
    std::erase(pool.idle, nullptr);

    // A client's engine with no exchange keeps its handles and starts afresh; its next exchange waits meanwhile. The
    // sort orders a copy of the times, which the clients' threads move on: a key that changed during the sort would
    // take it past the end of the list.
    std::vector<std::pair<Nanoseconds, Engine*>> held;
    for (Engine* engine : pool.all) {
        if (!engine->m_isPooled && engine->m_published != 0 && engine->m_process == getpid())
            held.emplace_back(engine->m_lastUsed.load(), engine);
    }
    std::ranges::sort(held, {}, &std::pair<Nanoseconds, Engine*>::first);
    for (Engine* engine : held | std::views::values) {
        if (!isOld(*engine) && open <= budget) continue;
        const std::unique_lock use(engine->m_use, std::try_to_lock);
        if (!use || engine->m_occupants != 0) continue;
        open -= std::min(open, engine->m_published.load());
        engine->StartAfresh();
    }
    return closing;
}

void Engine::SweepIfDue() noexcept {
    Pool& pool = ThePool();
    const Nanoseconds now = NowNanoseconds();
    const bool isDue = now - pool.lastSweep.load() >= std::chrono::nanoseconds(kSweepInterval).count();
    if (!isDue && !pool.IsOverBudget()) return;
    std::vector<std::unique_ptr<Engine>> closing;  // Closes their sockets outside the lock.
    try {
        const std::scoped_lock lock(pool.mutex);
        closing = Sweep(pool, now);
    } catch (...) {  // NOLINT(bugprone-empty-catch): without memory the sweep waits for the next request
    }
}

void Engine::GiveBack(Engine* engine) noexcept {
    {
        const std::scoped_lock use(engine->m_use);
        engine->Release();
    }
    std::unique_ptr<Engine> oldest;  // Closes its sockets outside the lock.
    Pool& pool = ThePool();
    {
        const std::scoped_lock lock(pool.mutex);
        pool.idle.emplace_back(engine);
        engine->m_isPooled = true;
        --pool.held;
        if (pool.idle.size() > kMostIdleEngines) {
            // A forked child closes the oldest of its own; its parent's engines it only forgets, as their handles
            // would say goodbye on the parent's sockets.
            const auto own = std::ranges::find(pool.idle, getpid(), &Engine::m_process);
            const auto gone = own != pool.idle.end() ? own : pool.idle.begin();
            oldest = std::move(*gone);
            std::erase(pool.all, oldest.get());
            pool.idle.erase(gone);
        }
    }
    if (oldest && oldest->m_process != getpid()) static_cast<void>(oldest.release());
    oldest.reset();
    SweepIfDue();
}

std::shared_ptr<Engine> Engine::Borrow(const Request& request) {
    Pool& pool = ThePool();
    std::unique_ptr<Engine> engine;
    {
        const std::scoped_lock lock(pool.mutex);
        const auto found =
            std::find_if(pool.idle.rbegin(), pool.idle.rend(), [&](const auto& idle) { return idle->Serves(request); });
        if (found != pool.idle.rend()) {
            engine = std::move(*found);
            engine->m_isPooled = false;
            ++pool.held;
            pool.idle.erase(std::next(found).base());
        }
    }
    if (!engine) engine = std::make_unique<Engine>(request);
    return {engine.release(), GiveBack};
}

Engine::Engine(const Request& request)
    : m_route(request.route), m_credentials(request.credentials), m_multi(NewMulti()), m_lastUsed(NowNanoseconds()) {
    if (!m_multi) throw std::bad_alloc();
    Pool& pool = ThePool();
    {
        const std::scoped_lock lock(pool.mutex);
        pool.all.push_back(this);
    }
    ++pool.held;
    pool.budget = IdleSocketBudget();
    TakeShare();
}

// The pool no longer lists it.
Engine::~Engine() { ThePool().openSockets -= m_published; }

COwner<CURLM, curl_multi_cleanup> Engine::NewMulti() {
    ThePool();  // Sets libcurl up before its first handle.
    return COwner<CURLM, curl_multi_cleanup>(curl_multi_init());
}

// The pool's engines give way first, when the process is over its budget, so only the clients' count.
void Engine::TakeShare() {
    const Pool& pool = ThePool();
    const auto share = static_cast<long>(pool.budget / std::max<std::size_t>(pool.held, 1));
    const long most = std::clamp(share, 1L, kMostOpenSockets);
    if (most == m_mostOpen) return;
    curl_multi_setopt(Multi(), CURLMOPT_MAXCONNECTS, most);
    m_mostOpen = most;
}

void Engine::Publish() noexcept {
    const std::size_t open = m_idle.OpenCount();
    const std::size_t old = m_published.exchange(open);
    if (open == old) return;
    Pool& pool = ThePool();
    pool.openSockets += open;
    pool.openSockets -= old;
}

void Engine::StartAfresh() {
    auto fresh = NewMulti();
    if (!fresh) return;  // The old one serves on.
    m_multi = std::move(fresh);
    m_mostOpen = 0;
    TakeShare();
    m_hosts.clear();
    Publish();
}

void Engine::MeetHost(CURL* curl) noexcept {
    long connects = 0;
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
    const char* url = nullptr;
    if (connects == 0 || m_hosts.size() >= kMostHosts ||
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url)
        return;
    try {
        if (auto parsed = ParseUrl(url)) m_hosts.insert(parsed->origin.host + ':' + parsed->origin.port);
    } catch (...) {  // NOLINT(bugprone-empty-catch): a host that is not noted only puts off the fresh start
    }
}

// The cookie list must go before the reset, which alone would leak it.
void Slot::Reset() noexcept {
    curl_easy_setopt(curl.get(), CURLOPT_SHARE, nullptr);
    curl_easy_setopt(curl.get(), CURLOPT_COOKIEFILE, nullptr);
    curl_easy_reset(curl.get());
    setup.reset();
    headerList.reset();
    connectsAfresh = false;
}

void Engine::Release() noexcept {
    for (Slot& slot : m_slots) {
        if (slot.curl) slot.Reset();
    }
}

Slot& Engine::Occupy(Exchange& user) {
    const auto free = std::ranges::find(m_slots, nullptr, &Slot::user);
    Slot& slot = free != m_slots.end() ? *free : m_slots.emplace_back();
    if (!slot.curl) slot.curl.reset(curl_easy_init());
    if (!slot.curl) throw std::bad_alloc();
    {
        const std::scoped_lock use(m_use);
        // No socket is in use: its exchanges have all ended.
        if (m_occupants == 0 && m_hosts.size() >= kMostHosts) StartAfresh();
        ++m_occupants;
    }
    slot.user = &user;
    m_lastUsed = NowNanoseconds();
    TakeShare();
    SweepIfDue();
    return slot;
}

void Engine::Vacate(Slot& slot) noexcept {
    slot.user = nullptr;
    m_lastUsed = NowNanoseconds();
    Publish();
    const std::scoped_lock use(m_use);
    --m_occupants;
}

void Engine::Advance() {
    const auto start = Exchange::Clock::now();
    int running = 0;
    if (curl_multi_perform(Multi(), &running) != CURLM_OK) throw std::bad_alloc();
    const std::size_t wasOpen = m_published;
    Publish();
    if (m_published > wasOpen && ThePool().IsOverBudget()) SweepIfDue();
    if (!FinishCompleted() && curl_multi_poll(Multi(), nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK)
        throw std::bad_alloc();
    FinishOverdue(start);
}

bool Engine::FinishCompleted() {
    bool any = false;
    for (int left = 0; const CURLMsg* message = curl_multi_info_read(Multi(), &left); any = true) {
        Slot* slot = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &slot);
        MeetHost(message->easy_handle);
        slot->user->OnHopEnded(message->data.result);
    }
    return any;
}

void Engine::FinishOverdue(std::chrono::steady_clock::time_point servedSince) {
    const auto served = Exchange::Clock::now() - servedSince;
    for (Slot& slot : m_slots) {
        if (slot.user && slot.user->IsOverdue(served)) slot.user->OnHopEnded(CURLE_OPERATION_TIMEDOUT);
    }
}

}  // namespace vemo::http
