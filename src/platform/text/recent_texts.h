// What was found for the texts looked up last, in front of a table that takes longer to ask.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/text/text.h"

namespace vemo {

/// A document names the same few elements again and again, so a reader that interns names asks a table of all of them
/// mostly for the ones it asked for a moment ago. Each text has one place here, found by a hash that is cheap for short
/// texts; one that comes to a taken place takes it over, so that the set stays small and never grows.
template <class Value, std::size_t kPlaces = 64>
class RecentTexts {
public:
    /// Null when the text has not been kept, or has since lost its place.
    const Value* Find(StringView text) const noexcept {
        if (text.size() > kLongestText) return nullptr;
        const Place& place = m_places[PlaceOf(text)];
        return place.isKept && IsSame(place.text, text) ? &place.value : nullptr;
    }

    /// Longer texts are not kept, so that the places stay small.
    void Keep(StringView text, const Value& value) {
        if (text.size() > kLongestText) return;
        Place& place = m_places[PlaceOf(text)];
        place.isKept = false;  // Until it is whole.
        place.text = text;
        place.value = value;
        place.isKept = true;
    }

private:
    static constexpr std::size_t kLongestText = 64;

    struct Place {
        String text;
        Value value{};
        bool isKept = false;
    };

    /// From the length and the units at both ends, which tell the names of one document apart about as well as all of
    /// them would, at a cost that does not grow with the length.
    static std::size_t PlaceOf(StringView text) noexcept {
        if (text.empty()) return 0;
        const std::size_t last = text.size() - 1;
        std::uint64_t hash = text.size();
        hash = hash * 31 + text[0];
        hash = hash * 31 + text[last];
        hash = hash * 31 + text[std::min<std::size_t>(1, last)];
        hash = hash * 31 + text[last - std::min<std::size_t>(1, last)];
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15 >> 32) % kPlaces);
    }

    static bool IsSame(const String& kept, StringView text) noexcept {
        // An empty view may have no data at all, which `memcmp` must not be given.
        return kept.size() == text.size() &&
               (text.empty() || std::memcmp(kept.data(), text.data(), text.size() * sizeof(char16_t)) == 0);
    }

    std::array<Place, kPlaces> m_places;
};

}  // namespace vemo
