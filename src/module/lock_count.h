#pragma once

#include <atomic>
#include <cstdint>

#include "vemo/platform/unknown.h"

namespace vemo {

/// A count that many threads change and few read. It is kept in stripes, so that they do not fight for a cache line.
class LockCount {
public:
    void Add(const void* holder) noexcept { StripeOf(holder).added.fetch_add(1, std::memory_order_relaxed); }
    void Remove(const void* holder) noexcept { StripeOf(holder).removed.fetch_add(1, std::memory_order_release); }

    /// Removals are summed first, so a change meanwhile can make the answer too high but never too low.
    LONGLONG Value() const noexcept {
        LONGLONG value = 0;
        for (const Stripe& stripe : m_stripes) value -= stripe.removed.load(std::memory_order_acquire);
        for (const Stripe& stripe : m_stripes) value += stripe.added.load(std::memory_order_relaxed);
        return value;
    }

private:
    struct alignas(64) Stripe {
        std::atomic<LONGLONG> added{0};
        std::atomic<LONGLONG> removed{0};
    };

    static constexpr std::size_t kStripeCount = 64;
    static constexpr std::uintptr_t kArenaSize = 64 << 20;  ///< The allocator gives each thread such a region.

    Stripe& StripeOf(const void* holder) noexcept {
        return m_stripes[reinterpret_cast<std::uintptr_t>(holder) / kArenaSize % kStripeCount];
    }

    Stripe m_stripes[kStripeCount];
};

/// The module's live objects and server locks; it may be unloaded at zero.
extern constinit LockCount ModuleLockCount;

}  // namespace vemo
