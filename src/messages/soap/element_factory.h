// The body of a SOAP message as a tree.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <vector>

#include "platform/text/text.h"
#include "vemo/collections.h"
#include "vemo/platform/com_ptr.h"

namespace vemo {

struct ElementNode;

/// The children of an element, in order. Their block lies in the arena of the tree, which grows it.
class ChildList {
public:
    ElementNode* const* begin() const noexcept { return m_children; }
    ElementNode* const* end() const noexcept { return m_children + m_size; }
    std::size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    ElementNode* operator[](std::size_t at) const noexcept { return m_children[at]; }
    ElementNode* back() const noexcept { return m_children[m_size - 1]; }

private:
    friend class ElementFactory;

    ElementNode** m_children = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
};

/// Each text is null when absent. It is a constant or belongs to the factory, and serves as an in-argument. The tree of
/// a large answer has hundreds of thousands of these, so they are kept small.
struct ElementNode {
    BSTR localName = nullptr;
    BSTR namespaceUri = nullptr;
    BSTR typeName = nullptr;
    BSTR typeNamespace = nullptr;
    BSTR text = nullptr;  ///< The character data after the last child.
    ChildList children;
    bool isNil = false;
};

/// Owns one tree. Elements and texts lie in an arena that is freed as a whole, so depth costs no recursion.
class ElementFactory {
public:
    /// Texts up to this long are stored once; longer ones are copied each time.
    static constexpr std::size_t kLongestSharedText = 32;

    explicit ElementFactory(ComPtr<IPropertySet> properties = nullptr) : m_properties(std::move(properties)) {}

    /// The factory's copy of a text. Short ones, which names and most values are, are stored once.
    BSTR Intern(StringView text);
    /// As `Intern`, for a name of an element or a type, which the records of a message repeat: the names met last are
    /// found without a search of the table.
    BSTR InternName(StringView name);
    /// As `Intern`, for a short text whose `HashOf` is known.
    BSTR Intern(StringView text, std::uint32_t hash);

    /// What the table of short texts knows a text by.
    static std::uint32_t HashOf(StringView text) noexcept { return SharedTexts::HashOf(text); }
    /// Says that a short text of that hash is likely to be interned soon, so that what the search of it reads first can
    /// be brought to the cache while the parser goes on.
    void Expect(std::uint32_t hash) const noexcept { m_sharedTexts.Expect(hash); }
    /// Makes room for the short texts of a document of that many bytes, so that the table of them is not rebuilt as it
    /// grows: the records of an answer hold a new value about every hundred bytes.
    void ReserveFor(std::size_t documentBytes) { m_sharedTexts.Reserve(documentBytes / kBytesPerSharedText); }

    /// An element that is nobody's child yet.
    ElementNode& CreateElement(StringView localName);

    /// Makes the child the last of the parent's.
    void AddChild(ElementNode& parent, ElementNode& child);
    /// Makes those the children of an element that has none, in a block of their size.
    void SetChildren(ElementNode& parent, std::span<ElementNode* const> children);

    /// The parent of the parameters. Its name is the message's business.
    ElementNode& CallElement() noexcept { return m_call; }

    /// The properties of the document, which all member lists of the tree share.
    ComPtr<IPropertySet>& Properties() noexcept { return m_properties; }

    /// As `CreateElement`, with a name that this factory has interned.
    ElementNode& CreateNamedElement(BSTR localName);

private:
    static constexpr std::size_t kBytesPerSharedText = 96;

    /// The short texts, each once, in the order in which they came, with their hashes, so that the table grows without
    /// reading a text again. A byte for each place, from the hash of its text, tells most searches where to stop
    /// without reading more: the places stay small enough for the processor's nearer caches while a document brings one
    /// new value after another.
    class SharedTexts {
    public:
        static bool IsSame(BSTR stored, StringView text) noexcept;
        /// Reads eight bytes at a time, which covers a short text in a few steps.
        static std::uint32_t HashOf(StringView text) noexcept;

        void Reserve(std::size_t count);
        /// Null when the table has no such text.
        BSTR Find(StringView text, std::uint32_t hash) const noexcept;
        /// Brings to the cache the first place that a search of the hash reads.
        void Expect(std::uint32_t hash) const noexcept {
            if (m_marks.empty()) return;
            const std::size_t at = hash & (m_marks.size() - 1);
            __builtin_prefetch(&m_marks[at]);
            __builtin_prefetch(&m_places[at]);
        }
        /// The text must not be in the table yet.
        void Add(BSTR text, std::uint32_t hash);

    private:
        static constexpr std::size_t kFewestPlaces = 256;

        /// Never 0, which marks a free place.
        static BYTE MarkOf(std::uint32_t hash) noexcept { return static_cast<BYTE>(hash >> 25 | 0x80); }

        void Rebuild(std::size_t placeCount);
        void Put(std::uint32_t text, std::uint32_t hash) noexcept;

        std::vector<BYTE> m_marks;
        /// As many as marks: for each marked one, where its text is in `m_texts`.
        std::unique_ptr<std::uint32_t[]> m_places;
        std::vector<BSTR> m_texts;
        std::vector<std::uint32_t> m_hashes;  ///< Those of `m_texts`.
        std::size_t m_mostCount = 0;          ///< Past this the table doubles, so that every search ends soon.
    };

    /// From the length and the units at both ends, which tell the names of one document apart about as well as all of
    /// them would, at a cost that does not grow with the length.
    static std::size_t RecentPlaceOf(StringView name) noexcept {
        return name.empty() ? 0 : (name.size() * 31 + name.front() * 7 + name.back()) % kRecentNames;
    }

    static constexpr std::size_t kRecentNames = 251;

    BSTR Copy(StringView text);

    std::pmr::monotonic_buffer_resource m_arena{std::pmr::new_delete_resource()};
    SharedTexts m_sharedTexts;
    std::array<BSTR, kRecentNames> m_recentNames{};  ///< Each where `RecentPlaceOf` puts it, until another takes it.
    ElementNode m_call;
    ComPtr<IPropertySet> m_properties;
};

}  // namespace vemo
