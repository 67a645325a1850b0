#include "messages/soap/element_factory.h"

#include <bit>
#include <cstring>

namespace vemo {

std::uint32_t ElementFactory::SharedTexts::HashOf(StringView text) noexcept {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
    constexpr std::size_t kUnitsPerWord = sizeof(std::uint64_t) / sizeof(char16_t);
    const char16_t* units = text.data();
    std::size_t left = text.size();
    std::uint64_t hash = left;
    for (; left >= kUnitsPerWord; left -= kUnitsPerWord, units += kUnitsPerWord) {
        std::uint64_t word = 0;
        std::memcpy(&word, units, sizeof word);
        hash = std::rotl((hash ^ word) * kMultiplier, 29);
    }
    if (left > 0) {
        // The last units, fewer than a word, one at a time: a copy of a length known only now would be a call.
        std::uint64_t word = 0;
        for (std::size_t at = 0; at < left; ++at) word |= std::uint64_t{units[at]} << (16 * at);
        hash = std::rotl((hash ^ word) * kMultiplier, 29);
    }
    hash = (hash ^ (hash >> 32)) * kMultiplier;
    return static_cast<std::uint32_t>(hash >> 32);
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
    if (m_texts.size() >= m_mostCount) Rebuild(std::max(m_marks.size() * 2, kFewestPlaces));
    if (m_texts.size() >= UINT32_MAX) throw std::bad_alloc();
    // Both lists get room first, so that a failure leaves them as long as each other.
    if (m_texts.size() == m_texts.capacity() || m_hashes.size() == m_hashes.capacity()) {
        const std::size_t capacity = std::max<std::size_t>(m_texts.size() * 2, kFewestPlaces);
        m_texts.reserve(capacity);
        m_hashes.reserve(capacity);
    }
    m_texts.push_back(text);
    m_hashes.push_back(hash);
    Put(static_cast<std::uint32_t>(m_texts.size() - 1), hash);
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
    const auto byteCount = static_cast<UINT>(text.size() * sizeof(char16_t));
    void* block = m_arena.allocate(sizeof byteCount + byteCount + sizeof(char16_t), alignof(UINT));
    const auto copy = reinterpret_cast<BSTR>(new (block) UINT(byteCount) + 1);
    *std::ranges::copy(text, copy).out = 0;
    return copy;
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

ElementNode& ElementFactory::CreateNamedElement(BSTR localName) {
    ElementNode* element = std::pmr::polymorphic_allocator<>(&m_arena).new_object<ElementNode>();
    element->localName = localName;
    return *element;
}

}  // namespace vemo
