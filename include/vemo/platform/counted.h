// The count and the end of every counted object: the library's own and those that a host makes with `Implements`.
#pragma once

#include <atomic>

#include "vemo/platform/unknown.h"

namespace vemo {

class Counted;

/// Deletes an object whose count has reached 0. A chain of objects, each the last holder of the next, can be longer
/// than the stack is deep: links beyond the stack's room wait until the outermost destructor of the thread returns.
void EndCounted(Counted& object) noexcept VEMO_PLATFORM_FUNCTION(EndCounted);

/// A count that starts at 1, and the one way to end the object when it falls to 0.
class Counted {
public:
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    ULONG AddReference() noexcept { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG ReleaseReference() noexcept {
        // The last holder has nobody to race with, and is spared the locked instruction.
        const ULONG remaining = ReferenceCount() == 1 ? 0 : m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (remaining == 0) EndCounted(*this);
        return remaining;
    }
    ULONG ReferenceCount() const noexcept { return m_references.load(std::memory_order_acquire); }

protected:
    Counted() noexcept = default;
    virtual ~Counted() = default;

    /// The outer object of an aggregated one, not counted: the outer object owns this one. `EndCounted` lists the
    /// objects that wait to be deleted through it, since nothing there may allocate.
    IUnknown* m_outer = nullptr;

private:
    friend void EndCounted(Counted& object) noexcept;

    std::atomic<ULONG> m_references{1};
};

}  // namespace vemo
