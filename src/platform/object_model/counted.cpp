/*
 * Destroys counted objects so that a long chain of them, each released by the one before, does not
 * exhaust the stack.
 */
#include "vemo/platform/counted.h"

#include <utility>

#include "platform/system/stack.h"

namespace vemo {

void EndCounted(Counted& object) noexcept {
    // A destructor may lend the object out without ending it twice.
    object.m_references.store(1, std::memory_order_relaxed);

    thread_local constinit struct {
        bool isRunning = false;
        Counted* waiting = nullptr;
    } threadState;
    auto& destruction = threadState;
    if (!std::exchange(destruction.isRunning, true)) {
        delete &object;
        // `isRunning` is still set here, so objects that end in these destructors may join the
        // queue.
        while (Counted* next = destruction.waiting) {
            // A waiting object's `m_outer` serves as the link, so it is read and cleared before
            // the delete.
            destruction.waiting = reinterpret_cast<Counted*>(std::exchange(next->m_outer, nullptr));
            delete next;
        }
        destruction.isRunning = false;
    } else if (object.m_outer || HasStackRoom()) {
        // An object with an outer cannot wait, since its `m_outer` is taken.
        delete &object;
    } else {
        object.m_outer = reinterpret_cast<IUnknown*>(std::exchange(destruction.waiting, &object));
    }
}

}  // namespace vemo
