#include "messages/soap/element_factory.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vemo {

namespace {

constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15;
constexpr std::size_t kUnitsPerWord = sizeof(std::uint64_t) / sizeof(char16_t);

std::uint64_t MixWord(std::uint64_t hash, std::uint64_t word) noexcept {
    return std::rotl((hash ^ word) * kHashMultiplier, 29);
}

std::uint32_t FinishHash(std::uint64_t hash) noexcept {
    hash = (hash ^ (hash >> 32)) * kHashMultiplier;
    return static_cast<std::uint32_t>(hash >> 32);
}

}  // namespace

std::uint32_t ElementFactory::SharedTexts::HashOf(StringView text) noexcept {
    const char16_t* units = text.data();
    std::size_t left = text.size();
    std::uint64_t hash = left;
    for (; left >= kUnitsPerWord; left -= kUnitsPerWord, units += kUnitsPerWord) {
        std::uint64_t word = 0;
        std::memcpy(&word, units, sizeof word);
        hash = MixWord(hash, word);
    }
    if (left > 0) {
        // The last units, fewer than a word, one at a time: a copy of a length known only now would be a call.
        std::uint64_t word = 0;
        for (std::size_t at = 0; at < left; ++at) word |= std::uint64_t{units[at]} << (16 * at);
        hash = MixWord(hash, word);
    }
    return FinishHash(hash);
}

std::uint32_t ElementFactory::SharedTexts::HashOfPadded(const char16_t* units, std::size_t count) noexcept {
    std::uint64_t hash = count;
    for (std::size_t at = 0; at < count; at += kUnitsPerWord) {
        std::uint64_t word = 0;
        std::memcpy(&word, units + at, sizeof word);
        hash = MixWord(hash, word);
    }
    return FinishHash(hash);
}

bool ElementFactory::SharedTexts::IsSame(BSTR stored, StringView text) noexcept {
    if (View(stored).size() != text.size()) return false;
    // A short text is compared a word at a time, in less time than a call would take.
    const auto* left = reinterpret_cast<const unsigned char*>(stored);
    const auto* right = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t bytes = text.size() * sizeof(char16_t);
    for (; bytes >= sizeof(std::uint64_t); bytes -= sizeof(std::uint64_t)) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, left, sizeof a);
        std::memcpy(&b, right, sizeof b);
        if (a != b) return false;
        left += sizeof a;
        right += sizeof b;
    }
    for (; bytes > 0; bytes -= sizeof(char16_t)) {
        char16_t a = 0;
        char16_t b = 0;
        std::memcpy(&a, left, sizeof a);
        std::memcpy(&b, right, sizeof b);
        if (a != b) return false;
        left += sizeof a;
        right += sizeof b;
    }
    return true;
}

void ElementFactory::SharedTexts::Reserve(std::size_t count) {
    const std::size_t placeCount = std::bit_ceil(std::max(count * 2, kFewestPlaces));
    if (placeCount > m_marks.size()) Rebuild(placeCount);
    m_texts.reserve(count);
    m_hashes.reserve(count);
}

BSTR ElementFactory::SharedTexts::Find(StringView text, std::uint32_t hash) const noexcept {
    if (m_marks.empty()) return nullptr;
    const std::size_t mask = m_marks.size() - 1;
    const BYTE mark = MarkOf(hash);
    for (std::size_t at = hash & mask; m_marks[at] != 0; at = (at + 1) & mask) {
        if (m_marks[at] != mark) continue;
        const BSTR stored = m_texts[m_places[at]];
        if (IsSame(stored, text)) return stored;
    }
    return nullptr;
}

void ElementFactory::SharedTexts::Add(BSTR text, std::uint32_t hash) {
    MakeRoom(m_promised + 1);
    ++m_promised;
    AddPromised(text, hash);
}

void ElementFactory::SharedTexts::AddPromised(BSTR text, std::uint32_t hash) noexcept {
    m_texts.push_back(text);
    m_hashes.push_back(hash);
    Put(static_cast<std::uint32_t>(m_texts.size() - 1), hash);
    --m_promised;
}

void ElementFactory::SharedTexts::MakeRoom(std::size_t more) {
    const std::size_t count = m_texts.size() + more;
    if (count > UINT32_MAX) throw std::bad_alloc();
    while (count > m_mostCount) Rebuild(std::max(m_marks.size() * 2, kFewestPlaces));
    // Both lists get room first, so that a failure leaves them as long as each other.
    if (count > m_texts.capacity() || count > m_hashes.capacity()) {
        const std::size_t capacity = std::max({m_texts.size() * 2, count, kFewestPlaces});
        m_texts.reserve(capacity);
        m_hashes.reserve(capacity);
    }
}

void ElementFactory::SharedTexts::Put(std::uint32_t text, std::uint32_t hash) noexcept {
    const std::size_t mask = m_marks.size() - 1;
    std::size_t at = hash & mask;
    while (m_marks[at] != 0) at = (at + 1) & mask;
    m_marks[at] = MarkOf(hash);
    m_places[at] = text;
}

void ElementFactory::SharedTexts::Rebuild(std::size_t placeCount) {
    // A failure to get the new places leaves the table as it was.
    std::vector<BYTE> marks(placeCount);
    auto places = std::make_unique_for_overwrite<std::uint32_t[]>(placeCount);
    m_marks.swap(marks);
    m_places = std::move(places);
    for (std::size_t text = 0; text < m_hashes.size(); ++text) Put(static_cast<std::uint32_t>(text), m_hashes[text]);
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
    if (!recent || !SharedTexts::IsSame(recent, name)) recent = Intern(name);
    return recent;
}

BSTR ElementFactory::Copy(StringView text) {
    if (text.size() > INT32_MAX) throw std::bad_alloc();
    return CopyInto(m_arena.allocate(sizeof(UINT) + (text.size() + 1) * sizeof(char16_t), alignof(UINT)), text);
}

BSTR ElementFactory::CopyInto(void* block, StringView text) noexcept {
    const auto byteCount = static_cast<UINT>(text.size() * sizeof(char16_t));
    const auto copy = reinterpret_cast<BSTR>(new (block) UINT(byteCount) + 1);
    *std::ranges::copy(text, copy).out = 0;
    return copy;
}

void ElementFactory::InternValueLater(ElementNode& element, std::size_t length) {
    const std::size_t room = NextRoom();
    char16_t* const units = m_rooms[room].data();
    std::fill(units + length, units + (length / kUnitsPerWord + 1) * kUnitsPerWord, u'\0');
    const std::size_t bytes = CopyBytes(length);
    if (m_valueBlockLeft < m_promisedBytes + bytes) {
        // The values that wait take what is left of the block, and this one a new block.
        SettleValues();
        const std::size_t size = std::clamp(m_valueBlockBytes * 2, kFirstValueBlockBytes, kMostValueBlockBytes);
        m_valueBlock = static_cast<std::byte*>(m_arena.allocate(size, alignof(UINT)));
        m_valueBlockBytes = m_valueBlockLeft = size;
    }
    m_sharedTexts.Promise();
    const std::uint32_t hash = SharedTexts::HashOfPadded(units, length);
    const auto [mark, place] = m_sharedTexts.FirstPlaceOf(hash);
    __builtin_prefetch(mark);
    __builtin_prefetch(place);
    m_pending[room] = {&element, hash, static_cast<std::uint32_t>(length)};
    m_promisedBytes += bytes;
    if (++m_pendingCount == kPendingValues) SettleOldestValue();
}

void ElementFactory::SettleOldestValue() noexcept {
    const PendingValue value = m_pending[m_firstPending];
    const StringView text(m_rooms[m_firstPending].data(), value.length);
    const std::size_t bytes = CopyBytes(value.length);
    BSTR copy = m_sharedTexts.Find(text, value.hash);
    if (copy) {
        m_sharedTexts.Unpromise();
    } else {
        copy = CopyInto(m_valueBlock, text);
        m_valueBlock += bytes;
        m_valueBlockLeft -= bytes;
        m_sharedTexts.AddPromised(copy, value.hash);
    }
    m_promisedBytes -= bytes;
    value.element->text = copy;
    m_firstPending = (m_firstPending + 1) % kPendingValues;
    --m_pendingCount;
}

ElementNode& ElementFactory::CreateElement(StringView localName) {
    ElementNode* element = std::pmr::polymorphic_allocator<>(&m_arena).new_object<ElementNode>();
    element->localName = InternName(localName);
    return *element;
}

void ElementFactory::AddChild(ElementNode& parent, ElementNode& child) {
    ChildList& list = parent.children;
    if (list.m_size == list.m_capacity) {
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
    list.m_size = list.m_capacity = static_cast<std::uint32_t>(children.size());
}

}  // namespace vemo
