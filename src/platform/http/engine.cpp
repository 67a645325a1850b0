#include "platform/http/engine.h"

#include <algorithm>
#include <mutex>

#include "platform/http/exchange.h"

namespace vemo::http {
namespace {

constexpr std::size_t kMostIdleEngines = 16;
constexpr long kMostOpenSockets = 100;
constexpr int kPollMilliseconds = 100;

struct Pool {
    Pool() {
        idle.reserve(kMostIdleEngines + 1);
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }

    std::mutex mutex;
    std::vector<std::unique_ptr<Engine>> idle;  ///< The most recently used last.
};

Pool& ThePool() {
    static auto& pool = *new Pool;  // Never destroyed: OpenSSL may end first.
    return pool;
}

void GiveBack(Engine* engine) noexcept {
    engine->Release();
    std::unique_ptr<Engine> oldest;  // Closes its sockets outside the lock.
    Pool& pool = ThePool();
    const std::scoped_lock lock(pool.mutex);
    pool.idle.emplace_back(engine);
    if (pool.idle.size() > kMostIdleEngines) {
        oldest = std::move(pool.idle.front());
        pool.idle.erase(pool.idle.begin());
    }
}

}  // namespace

std::shared_ptr<Engine> Engine::Borrow(const Request& request) {
    Pool& pool = ThePool();
    std::unique_ptr<Engine> engine;
    {
        const std::scoped_lock lock(pool.mutex);
        // A forked child must not talk on its parent's sockets.
        const auto found = std::find_if(pool.idle.rbegin(), pool.idle.rend(), [&](const auto& idle) {
            return idle->Serves(request) && idle->m_process == getpid();
        });
        if (found != pool.idle.rend()) {
            engine = std::move(*found);
            pool.idle.erase(std::next(found).base());
        }
    }
    if (!engine) engine = std::make_unique<Engine>(request);
    return {engine.release(), GiveBack};
}

Engine::Engine(const Request& request)
    : m_route(request.route), m_credentials(request.credentials), m_multi(curl_multi_init()) {
    if (!m_multi) throw std::bad_alloc();
    curl_multi_setopt(Multi(), CURLMOPT_MAXCONNECTS, kMostOpenSockets);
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
    slot.user = &user;
    return slot;
}

void Engine::Advance() {
    const auto start = Exchange::Clock::now();
    int running = 0;
    if (curl_multi_perform(Multi(), &running) != CURLM_OK) throw std::bad_alloc();
    if (!FinishCompleted() && curl_multi_poll(Multi(), nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK)
        throw std::bad_alloc();
    FinishOverdue(start);
}

bool Engine::FinishCompleted() {
    bool any = false;
    for (int left = 0; const CURLMsg* message = curl_multi_info_read(Multi(), &left); any = true) {
        Slot* slot = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &slot);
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
