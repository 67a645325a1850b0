/*
 * Stores the elements of a list in one of two containers, chosen at compile time by the element
 * type, and reports errors as HRESULTs. Indexes are checked by the calls that change the list,
 * while reading by index leaves the check to the caller. Exceptions from the vector are caught
 * here, so callers can be noexcept.
 */
#pragma once

#include <vector>

#include "hubkit/base_array.h"
#include "platform/service.h"

namespace vemo {

/// The storage of a list class. An element that leaves is destroyed only when the list is whole again, because
/// releasing an object can call back into the list.
template <class T>
class ElementList {
    // Trivially copyable elements, such as numbers, go into a BaseArray; those with a destructor
    // to run, such as texts and object pointers, go into a vector.
    static constexpr bool kIsPlain = std::is_trivially_copyable_v<T>;

public:
    // As an index for Insert this means after the last element, the same place as Count().
    static constexpr LONG kAtEnd = -1;

    LONG Count() const noexcept { return static_cast<LONG>(end() - begin()); }
    bool Has(LONG index) const noexcept { return index >= 0 && index < Count(); }
    bool CanInsertAt(LONG index) const noexcept { return index >= kAtEnd && index <= Count(); }

    auto begin() const noexcept { return m_elements.begin(); }
    auto end() const noexcept { return m_elements.end(); }
    // Does not check the index; ask Has first.
    const T& operator[](LONG index) const noexcept { return begin()[index]; }

    HRESULT Add(T element) noexcept { return Insert(kAtEnd, std::move(element)); }

    HRESULT Insert(LONG index, T element) noexcept try {
        if (!CanInsertAt(index)) return E_INVALIDARG;
        if constexpr (kIsPlain) {
            return m_elements.InsertAt(element, index) ? S_OK : E_OUTOFMEMORY;
        } else {
            // One more element would make the count too large for a LONG.
            if (Count() == INT32_MAX) return E_OUTOFMEMORY;
            m_elements.insert(index == kAtEnd ? end() : begin() + index, std::move(element));
            return S_OK;
        }
    }
    CATCH_RETURN

    /// For numbers only.
    HRESULT Append(std::span<const T> elements) noexcept { return m_elements.Append(elements) ? S_OK : E_OUTOFMEMORY; }

    HRESULT Replace(LONG index, T element) noexcept {
        if (!Has(index)) return E_INVALIDARG;
        // The old element ends up in the parameter, which is destroyed after the new one is in
        // place.
        std::swap(m_elements[index], element);
        return S_OK;
    }

    HRESULT Remove(LONG index) noexcept try {
        if (!Has(index)) return E_INVALIDARG;
        if constexpr (kIsPlain) {
            m_elements.RemoveAt(index);
        } else {
            // Keeps the element alive past the erase, until the scope ends and the list has closed
            // the gap.
            const T removed = std::move(m_elements[index]);
            m_elements.erase(begin() + index);
        }
        return S_OK;
    }
    CATCH_RETURN

    /// For texts only. Answers how many went.
    LONG RemoveIf(auto matches) noexcept { return static_cast<LONG>(std::erase_if(m_elements, matches)); }

    void RemoveAll() noexcept {
        if constexpr (kIsPlain) {
            m_elements.RemoveAll();
        } else {
            // The swap empties the list before the temporary destroys the old elements. Clearing
            // in place would release them while the list is still changing.
            std::vector<T>().swap(m_elements);
        }
    }

private:
    std::conditional_t<kIsPlain, BaseArray<T>, std::vector<T>> m_elements;
};

}  // namespace vemo
