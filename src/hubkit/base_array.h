// The growable array of plain values, on the process heap.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>

#include "vemo/platform/memory.h"

namespace vemo {

/// Unlike `std::vector` it counts in 32 bits as the interfaces do, answers false when it cannot grow, and gives memory
/// back as it empties. Elements that own something belong in a `std::vector` of their owner type.
template <class T>
class BaseArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    /// Throws `std::bad_alloc` when the first block is refused.
    BaseArray() {
        if (!Reallocate(kFirstBlock)) throw std::bad_alloc();
    }

    LONG Count() const noexcept { return m_count; }
    LONG Capacity() const noexcept { return m_capacity; }
    T* begin() const noexcept { return m_block.get(); }
    T* end() const noexcept { return begin() + m_count; }
    T& operator[](LONG index) const noexcept { return begin()[index]; }

    [[nodiscard]] bool Add(T element) noexcept { return Append({&element, 1}); }

    /// `elements` must lie outside the array.
    [[nodiscard]] bool Append(std::span<const T> elements) noexcept {
        if (elements.size() > static_cast<std::size_t>(m_capacity - m_count) && !Grow(elements.size())) return false;
        std::copy(elements.begin(), elements.end(), end());
        m_count += static_cast<LONG>(elements.size());
        return true;
    }

    /// Inserts before `index`; a negative one appends.
    [[nodiscard]] bool InsertAt(T element, LONG index) {
        if (index > m_count) throw std::out_of_range(kOutOfBounds);
        if (!Add(element)) return false;
        if (index >= 0) std::rotate(begin() + index, end() - 1, end());
        return true;
    }

    void SetAt(LONG index, T element) {
        if (index < 0) throw std::out_of_range("value cannot be negative");
        if (index >= m_count) throw std::out_of_range(kOutOfBounds);
        begin()[index] = element;
    }

    /// A negative `index` removes the last element. False when a smaller block was refused; the element is gone.
    bool RemoveAt(LONG index) {
        if (m_count == 0) throw std::out_of_range("Cannot call Remove on empty BaseArray");
        if (index >= m_count) throw std::out_of_range(kOutOfBounds);
        if (index >= 0) std::copy(begin() + index + 1, end(), begin() + index);
        return Truncate(m_count - 1);
    }

    /// Keeps the first `count` elements; answers as `RemoveAt`.
    bool Truncate(LONG count) noexcept {
        m_count = std::clamp(count, 0, m_count);
        const std::size_t used = m_count;
        const bool wasteful = std::cmp_greater(m_capacity, std::max(used + kSlack / sizeof(T), used * 3 / 2));
        return !wasteful || Reallocate(BlockSizeFor(used));
    }

    void RemoveAll() noexcept {
        m_block.reset();
        m_count = m_capacity = 0;
    }

    /// Empties the array and makes room for more than `count` elements.
    [[nodiscard]] bool Reserve(LONG count) noexcept {
        RemoveAll();
        return count >= 0 && Reallocate(BlockSizeFor(count));
    }

private:
    static constexpr std::size_t kFirstBlock = 64;
    static constexpr std::size_t kSlack = 1024;
    static constexpr std::size_t kLargestBlock = INT32_MAX;
    static constexpr const char* kOutOfBounds = "value outside of BaseArray bounds";

    static constexpr std::size_t RoundUp(std::size_t size, std::size_t unit) noexcept {
        return (size + unit - 1) / unit * unit;
    }

    static constexpr std::size_t BlockSizeFor(std::size_t count) noexcept {
        const std::size_t exact = (count + 1) * sizeof(T);
        const std::size_t rounded = RoundUp(exact, count * sizeof(T) <= kSlack ? kFirstBlock : kSlack);
        return rounded > kLargestBlock ? exact : rounded;
    }

    bool Grow(std::size_t more) noexcept {
        const std::size_t least = (m_count + more + 1) * sizeof(T);
        const std::size_t byHalf = (m_capacity + std::size_t{1}) * 3 / 2 * sizeof(T);
        return Reallocate(std::max({least, byHalf > kLargestBlock ? 0 : byHalf, RoundUp(kFirstBlock, sizeof(T))}));
    }

    bool Reallocate(std::size_t size) noexcept {
        void* block = size <= kLargestBlock ? HeapReAlloc(GetProcessHeap(), 0, m_block.get(), size) : nullptr;
        if (!block) return false;
        static_cast<void>(m_block.release());
        m_block.reset(static_cast<T*>(block));
        m_capacity = static_cast<LONG>(size / sizeof(T));
        return true;
    }

    std::unique_ptr<T, HeapDeleter> m_block;
    LONG m_count = 0;
    LONG m_capacity = 0;
};

}  // namespace vemo
