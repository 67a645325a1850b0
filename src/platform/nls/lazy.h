#pragma once

#include <atomic>
#include <memory>

namespace vemo {

/// A constant that is made when it is first needed, and read without a lock. Threads that race may each make one;
/// all get the same. When making it throws, the next reader tries again.
template <class T>
class Lazy {
public:
    Lazy() = default;
    Lazy(const Lazy&) = delete;
    ~Lazy() { delete m_value.load(); }

    template <class Make>
    const T& Get(Make make) const {
        const T* known = m_value.load(std::memory_order_acquire);
        if (known) return *known;
        auto made = std::make_unique<const T>(make());
        return m_value.compare_exchange_strong(known, made.get()) ? *made.release() : *known;
    }

private:
    mutable std::atomic<const T*> m_value{};
};

}  // namespace vemo
