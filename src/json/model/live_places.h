#pragma once

#include <bit>
#include <cstddef>
#include <vector>

#include "vemo/platform/types.h"

namespace vemo::json {

/// Which places of a list with gaps hold a member, as a binary indexed tree: it finds the place of the n-th member,
/// and follows each change, in a number of steps that grows with the logarithm of the places.
class LivePlaces {
public:
    bool IsKept() const noexcept { return !m_counts.empty(); }
    /// Forgets the places and frees their memory.
    void Drop() noexcept { std::vector<ULONG>().swap(m_counts); }

    /// Counts `places` places, of which those for which `isLive` is true hold a member.
    template <class IsLive>
    void Build(std::size_t places, std::size_t capacity, IsLive isLive) {
        m_counts.reserve(capacity);
        m_counts.resize(places);
        for (std::size_t k = 1; k <= places; ++k) {
            m_counts[k - 1] += isLive(k - 1) ? 1 : 0;
            if (const std::size_t parent = k + (k & -k); parent <= places) m_counts[parent - 1] += m_counts[k - 1];
        }
    }
    /// Room to append up to `capacity` places without allocating.
    void Reserve(std::size_t capacity) { m_counts.reserve(capacity); }

    /// A new last place that holds a member, within the room reserved.
    void Append() noexcept {
        const std::size_t k = m_counts.size() + 1;
        m_counts.push_back(static_cast<ULONG>(1 + Prefix(k - 1) - Prefix(k - (k & -k))));
    }
    /// The places from `places` on are gone.
    void Truncate(std::size_t places) noexcept { m_counts.resize(places); }
    /// The place no longer holds a member.
    void Remove(std::size_t place) noexcept {
        for (std::size_t k = place + 1; k <= m_counts.size(); k += k & -k) --m_counts[k - 1];
    }

    /// The place of the member that `ordinal` members precede.
    std::size_t PlaceOf(std::size_t ordinal) const noexcept {
        std::size_t place = 0;
        std::size_t left = ordinal + 1;
        for (std::size_t step = std::bit_floor(m_counts.size()); step > 0; step /= 2) {
            if (place + step <= m_counts.size() && m_counts[place + step - 1] < left) {
                place += step;
                left -= m_counts[place - 1];
            }
        }
        return place;
    }

private:
    /// The members among the first `places` places.
    std::size_t Prefix(std::size_t places) const noexcept {
        std::size_t members = 0;
        for (std::size_t k = places; k > 0; k -= k & -k) members += m_counts[k - 1];
        return members;
    }

    /// The count at `k - 1` covers the places from `k - (k & -k)` to `k - 1`.
    std::vector<ULONG> m_counts;
};

}  // namespace vemo::json
