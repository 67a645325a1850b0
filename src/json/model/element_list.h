#pragma once

#include <algorithm>
#include <array>
#include <memory>

#include "json/model/json_value.h"

namespace vemo::json {

/// The cells of an array. The first few need no allocation: most arrays of a geographic document are one point. A
/// delete moves the shorter side of the cells, so that deleting from the front, one by one, stays linear.
class ElementList {
public:
    ElementList() noexcept = default;
    ElementList(const ElementList&) = delete;
    ~ElementList() {
        if (m_spilled) Clear();
    }

    std::size_t Size() const noexcept { return m_size; }
    const JSONValue& operator[](std::size_t index) const noexcept { return Cells()[index]; }

    /// Room for `count` cells in all, so that appending them cannot fail.
    void Reserve(std::size_t count) {
        if (count > m_capacity) Grow(count);
        if (m_front + count > m_capacity) MoveToStart();
    }

    void Append(JSONValue&& value) {
        if (m_front + m_size == m_capacity) MakeRoom();
        std::construct_at(Cells() + m_size++, std::move(value));  // Cells beyond the size are empty.
    }

    void Insert(std::size_t index, JSONValue&& value) {
        Append(std::move(value));
        std::rotate(Cells() + index, Cells() + m_size - 1, Cells() + m_size);
    }

    void Erase(std::size_t index) noexcept {
        const JSONValue erased = std::move(Cells()[index]);
        if (index < m_size / 2) {
            std::move_backward(Cells(), Cells() + index, Cells() + index + 1);
            ++m_front;
        } else {
            std::move(Cells() + index + 1, Cells() + m_size, Cells() + index);
        }
        --m_size;
    }

    /// Front to back, the order in which the cells' blocks were allocated.
    void Clear() noexcept {
        std::for_each_n(Cells(), std::exchange(m_size, 0), [](JSONValue& cell) { cell = JSONValue(); });
        if (m_size == 0) m_front = 0;  // Unless a value appended to the list as it was released.
    }

private:
    static constexpr ULONG kInlineCount = 3;

    JSONValue* Storage() noexcept { return m_spilled ? m_spilled.get() : m_inline.data(); }
    JSONValue* Cells() noexcept { return Storage() + m_front; }
    const JSONValue* Cells() const noexcept { return (m_spilled ? m_spilled.get() : m_inline.data()) + m_front; }

    /// Moves the cells over the room that deletes at the front left, unless they fill more than half the list: then
    /// it grows. A list that is appended to at the back and deleted from at the front does not grow without end.
    void MakeRoom() {
        if (m_size > m_capacity / 2) Grow(std::max(m_capacity * std::size_t{2}, std::size_t{16}));
        MoveToStart();
    }

    void MoveToStart() noexcept {
        if (m_front == 0) return;
        std::move(Cells(), Cells() + m_size, Storage());  // The cells beyond are left empty.
        m_front = 0;
    }

    void Grow(std::size_t needed) {
        if (needed > INT32_MAX) throw std::bad_alloc();
        const auto capacity = static_cast<ULONG>(needed);
        auto larger = std::make_unique<JSONValue[]>(capacity);
        std::uninitialized_move_n(Cells(), m_size, larger.get());
        m_spilled = std::move(larger);
        m_capacity = capacity;
        m_front = 0;
    }

    ULONG m_front = 0;  ///< Cells before the first, emptied by deletes.
    ULONG m_size = 0;
    ULONG m_capacity = kInlineCount;
    std::unique_ptr<JSONValue[]> m_spilled;
    std::array<JSONValue, kInlineCount> m_inline;
};

}  // namespace vemo::json
