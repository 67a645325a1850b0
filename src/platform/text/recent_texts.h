// What was found for the texts looked up last, in front of a table that takes longer to ask.
#pragma once

#include <array>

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
        return place.isKept && place.text == text ? &place.value : nullptr;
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

    static std::size_t PlaceOf(StringView text) noexcept {
        std::size_t hash = text.size();
        for (const char16_t unit : text) hash = hash * 31 + unit;
        return (hash ^ hash >> 7) % kPlaces;
    }

    std::array<Place, kPlaces> m_places;
};

}  // namespace vemo
