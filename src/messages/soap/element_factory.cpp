/*
 * Builds the element tree of a message in an arena and stores its short texts once, in a hash
 * table with open addressing. Names and ready texts are interned at once. Short values of members
 * instead wait in a ring of rooms: each is hashed and its place prefetched on arrival, then looked
 * up when the ring fills or the tree is asked for. All that can throw happens on arrival, where
 * table places and block bytes are promised, so that settling a value cannot fail.
 */
#include "messages/soap/element_factory.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/text/short_texts.h"

namespace vemo {

namespace {

// It is odd, so multiplying by it modulo 2^64 maps different words to different words.
constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15;

// The rotation brings high bits down, where the next multiplication can spread them again.
std::uint64_t MixWord(std::uint64_t hash, std::uint64_t word) noexcept {
    return std::rotl((hash ^ word) * kHashMultiplier, 29);
}

/// The units there as one number, whatever their alignment.
template <class Word>
Word Load(const char16_t* units) noexcept {
    Word word = 0;
    std::memcpy(&word, units, sizeof word);
    return word;
}

// Folds the high half into the low one and keeps the upper bits of the product, which depend on
// the most input bits.
std::uint32_t FinishHash(std::uint64_t hash) noexcept {
    hash = (hash ^ (hash >> 32)) * kHashMultiplier;
    return static_cast<std::uint32_t>(hash >> 32);
}

}  // namespace

std::uint32_t ElementFactory::SharedTexts::HashOf(StringView text) noexcept {
    const char16_t* const units = text.data();
    const std::size_t count = text.size();
    // Starting from the length tells a text from the same text with zeros after it, which would
    // otherwise give equal words.
    std::uint64_t hash = count;
    std::size_t at = 0;
    for (; at + kUnitsPerWord <= count; at += kUnitsPerWord) hash = MixWord(hash, Load<std::uint64_t>(units + at));
    if (const std::size_t left = count - at; left > 0) {
        // The last units, fewer than a word, as if zeros followed them: from the last word of the text when it has
        // one, else one at a time, since a copy of a length known only now would be a call.
        std::uint64_t word = 0;
        if (count >= kUnitsPerWord) {
            // With 6 units, 2 are left: the word loaded covers units 2 to 5, and the shift by 32
            // bits drops units 2 and 3, which were hashed already. This relies on little-endian
            // order.
            word = Load<std::uint64_t>(units + count - kUnitsPerWord) >> (16 * (kUnitsPerWord - left));
        } else {
            for (std::size_t unit = 0; unit < left; ++unit) word |= std::uint64_t{units[unit]} << (16 * unit);
        }
        hash = MixWord(hash, word);
    }
    return FinishHash(hash);
}

// Must agree with HashOf, as both kinds of caller search one table. For 6 units the second word
// holds units 4 and 5 and two zeros, just what HashOf makes by shifting.
std::uint32_t ElementFactory::SharedTexts::HashOfPadded(const char16_t* units, std::size_t count) noexcept {
    std::uint64_t hash = count;
    for (std::size_t at = 0; at < count; at += kUnitsPerWord) hash = MixWord(hash, Load<std::uint64_t>(units + at));
    return FinishHash(hash);
}

bool ElementFactory::SharedTexts::IsSame(BSTR stored, StringView text) noexcept {
    return View(stored).size() == text.size() && IsSameShort(stored, text.data(), text.size());
}

void ElementFactory::SharedTexts::Reserve(std::size_t count) {
    // Twice the count keeps the table at most half full, and the power of two lets a mask pick the
    // place: 300 texts give 600, rounded up to 1024 places.
    const std::size_t placeCount = std::bit_ceil(std::max(count * 2, kFewestPlaces));
    if (placeCount > m_placeCount) Rebuild(placeCount);
}

BSTR ElementFactory::SharedTexts::Find(StringView text, std::uint32_t hash) const noexcept {
    return m_placeCount == 0 ? nullptr : m_places[PlaceOf(text, hash)].text;
}

std::size_t ElementFactory::SharedTexts::PlaceOf(StringView text, std::uint32_t hash) const noexcept {
    const std::size_t mask = m_placeCount - 1;
    std::size_t at = hash & mask;
    // Walks on from the hash's place, wrapping at the end. Texts are never removed, so a free
    // place proves that the text is absent; a quarter of the places stays free, so the walk ends.
    for (; m_places[at].text; at = (at + 1) & mask) {
        const Place& place = m_places[at];
        if (place.hash == hash && place.length == text.size() && IsSame(place.text, text)) break;
    }
    return at;
}

void ElementFactory::SharedTexts::Add(BSTR text, std::uint32_t hash) {
    // Makes the room first, since a rebuild moves the places; the hash itself stays valid.
    Promise();
    AddPromised(text, hash, static_cast<std::uint32_t>(View(text).size()));
}

void ElementFactory::SharedTexts::AddPromised(BSTR text, std::uint32_t hash, std::uint32_t length) noexcept {
    Put({text, hash, length});
    ++m_count;
    --m_promised;
}

void ElementFactory::SharedTexts::MakeRoom(std::size_t more) {
    while (m_count + more > m_mostCount) Rebuild(std::max(m_placeCount * 2, kFewestPlaces));
}

// Compares no texts: the caller must know that this one is new and that a place is free.
void ElementFactory::SharedTexts::Put(const Place& place) noexcept {
    const std::size_t mask = m_placeCount - 1;
    std::size_t at = place.hash & mask;
    while (m_places[at].text) at = (at + 1) & mask;
    m_places[at] = place;
}

void ElementFactory::SharedTexts::Rebuild(std::size_t placeCount) {
    // A failure to get the new places leaves the table as it was.
    auto places = std::make_unique<Place[]>(placeCount);
    // Both the places and their count must be the new ones before Put runs, because it reads them.
    // The stored hashes spare a second reading of the texts.
    const std::unique_ptr<Place[]> old = std::exchange(m_places, std::move(places));
    const std::size_t oldCount = std::exchange(m_placeCount, placeCount);
    for (std::size_t at = 0; at < oldCount; ++at) {
        if (old[at].text) Put(old[at]);
    }
    // A table of 256 places takes 192 texts before it doubles.
    m_mostCount = placeCount / 4 * 3;
}

BSTR ElementFactory::Intern(StringView text) {
    return text.size() > kLongestSharedText ? Copy(text) : Intern(text, SharedTexts::HashOf(text));
}

BSTR ElementFactory::Intern(StringView text, std::uint32_t hash) {
    if (const BSTR found = m_sharedTexts.Find(text, hash)) return found;
    const BSTR copy = Copy(text);
    m_sharedTexts.Add(copy, hash);
    return copy;
}

BSTR ElementFactory::InternName(StringView name) {
    if (name.size() > kLongestSharedText) return Copy(name);
    BSTR& recent = m_recentNames[RecentPlaceOf(name)];
    // A name that lands on another's place takes it over; the displaced text stays in the table
    // and is found there next time. The entry changes only after Intern succeeds.
    if (!recent || !SharedTexts::IsSame(recent, name)) recent = Intern(name);
    return recent;
}

BSTR ElementFactory::Copy(StringView text) {
    // The length prefix counts bytes in 32 bits: 2147483647 units make 4294967294 bytes, which
    // still fit.
    if (text.size() > INT32_MAX) throw std::bad_alloc();
    // Laid out as a BSTR: the byte count, the units, a closing zero. "abc" takes 4 + 8 = 12 bytes.
    return CopyInto(m_arena.allocate(sizeof(UINT) + (text.size() + 1) * sizeof(char16_t), alignof(UINT)), text);
}

BSTR ElementFactory::CopyInto(void* block, StringView text) noexcept {
    const auto byteCount = static_cast<UINT>(text.size() * sizeof(char16_t));
    const auto copy = reinterpret_cast<BSTR>(new (block) UINT(byteCount) + 1);
    *std::ranges::copy(text, copy).out = 0;
    return copy;
}

BSTR ElementFactory::CopyPaddedInto(std::byte* block, const char16_t* units, std::size_t length) noexcept {
    const auto byteCount = static_cast<UINT>(length * sizeof(char16_t));
    std::memcpy(block, &byteCount, sizeof byteCount);
    block += sizeof byteCount;
    // Whole words, the last of which has the zero: a copy of a length known only now would be a call.
    for (std::size_t at = 0; at <= length; at += kUnitsPerWord, block += sizeof(std::uint64_t))
        std::memcpy(block, units + at, sizeof(std::uint64_t));
    // Goes back to the first unit, just after the byte count. A length of 4 takes two words, the
    // second all zeros, so 16 bytes are stepped over.
    return reinterpret_cast<BSTR>(block - PaddedBytes(length));
}

void ElementFactory::InternValueLater(ElementNode& element, std::size_t length) {
    const std::size_t room = NextRoom();
    char16_t* const units = m_rooms[room].data();
    // The zeros after the value, up to the end of the word that has its last unit, and its own zero.
    constexpr std::uint64_t kZeros = 0;
    // Hashing and copying read whole words, so units left from an earlier value in this room must
    // not show. The longest value, 32 units, leaves exactly the 4 units written here.
    std::memcpy(units + length, &kZeros, sizeof kZeros);
    const std::size_t bytes = CopyBytes(length);
    if (m_valueBlockLeft < m_promisedBytes + bytes) {
        // The values that wait take what is left of the block, and this one a new block.
        SettleValues();
        const std::size_t size = std::clamp(m_valueBlockBytes * 2, kFirstValueBlockBytes, kMostValueBlockBytes);
        m_valueBlock = static_cast<std::byte*>(m_arena.allocate(size, alignof(UINT)));
        m_valueBlockBytes = m_valueBlockLeft = size;
    }
    // The last step that can throw, so nothing is recorded for a value that fails. It also comes
    // before the prefetch, as it may move the table.
    m_sharedTexts.Promise();
    const std::uint32_t hash = SharedTexts::HashOfPadded(units, length);
    __builtin_prefetch(m_sharedTexts.FirstPlaceOf(hash));
    m_pending[room] = {&element, hash, static_cast<std::uint32_t>(length)};
    m_promisedBytes += bytes;
    // The eighth value pushes out the oldest, so at most seven wait between calls and the next
    // room is free.
    if (++m_pendingCount == kPendingValues) SettleOldestValue();
}

void ElementFactory::SettleOldestValue() noexcept {
    const PendingValue value = m_pending[m_firstPending];
    const StringView text(m_rooms[m_firstPending].data(), value.length);
    const std::size_t bytes = CopyBytes(value.length);
    // The search happens only now, in order of arrival, so a value equal to one that waited before
    // it finds that one's copy.
    const std::size_t place = m_sharedTexts.PlaceOf(text, value.hash);
    BSTR copy = m_sharedTexts.TextAt(place);
    if (copy) {
        m_sharedTexts.Unpromise();
    } else {
        copy = CopyPaddedInto(m_valueBlock, m_rooms[m_firstPending].data(), value.length);
        // A copy takes 4 bytes and whole words of 8, so the next byte count stays aligned.
        m_valueBlock += bytes;
        m_valueBlockLeft -= bytes;
        m_sharedTexts.FillPromised(place, {copy, value.hash, value.length});
    }
    // The promise ends whether or not a copy was made; an unused one leaves its bytes to later
    // values.
    m_promisedBytes -= bytes;
    // Until this line the element has no sign of its waiting text, so readers must settle the
    // values first, as CallElement does.
    value.element->text = copy;
    m_firstPending = (m_firstPending + 1) % kPendingValues;
    --m_pendingCount;
}

ElementNode& ElementFactory::CreateElement(StringView localName) {
    // The arena runs no destructors, so a node must not come to own anything that needs one.
    ElementNode* element = std::pmr::polymorphic_allocator<>(&m_arena).new_object<ElementNode>();
    element->localName = InternName(localName);
    return *element;
}

void ElementFactory::AddChild(ElementNode& parent, ElementNode& child) {
    ChildList& list = parent.children;
    if (list.m_size == list.m_capacity) {
        // Checked before doubling, which would otherwise wrap in 32 bits. Capacities run 4, 8, 16
        // and so on.
        if (list.m_capacity > UINT32_MAX / 2) throw std::bad_alloc();
        // The arena keeps the smaller block; the lists that callers build member by member are short.
        const std::uint32_t capacity = std::max<std::uint32_t>(list.m_capacity * 2, 4);
        auto* const children =
            static_cast<ElementNode**>(m_arena.allocate(capacity * sizeof(ElementNode*), alignof(ElementNode*)));
        std::copy_n(list.m_children, list.m_size, children);
        list.m_children = children;
        list.m_capacity = capacity;
    }
    list.m_children[list.m_size++] = &child;
}

void ElementFactory::SetChildren(ElementNode& parent, std::span<ElementNode* const> children) {
    if (children.empty()) return;
    if (children.size() > UINT32_MAX) throw std::bad_alloc();
    ChildList& list = parent.children;
    list.m_children =
        static_cast<ElementNode**>(m_arena.allocate(children.size() * sizeof(ElementNode*), alignof(ElementNode*)));
    std::ranges::copy(children, list.m_children);
    // The block has no spare place, so a later AddChild moves the list to a larger one.
    list.m_size = list.m_capacity = static_cast<std::uint32_t>(children.size());
}

ElementNode& ElementFactory::CreateNamedElement(BSTR localName) {
    ElementNode* element = std::pmr::polymorphic_allocator<>(&m_arena).new_object<ElementNode>();
    // Keeps the pointer without a copy, so the name must live as long as the tree.
    element->localName = localName;
    return *element;
}

}  // namespace vemo
