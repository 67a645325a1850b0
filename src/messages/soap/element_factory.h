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
    /// Makes room for the short texts of a document of that many bytes, so that the table of them is not rebuilt as it
    /// grows: the records of an answer hold a new value about every hundred bytes.
    void ReserveFor(std::size_t documentBytes) { m_sharedTexts.Reserve(documentBytes / kBytesPerSharedText); }

    /// Where a parse gathers the next short value of a member, up to `kLongestSharedText` units, for
    /// `InternValueLater`, which moves it.
    char16_t* ValueRoom() noexcept { return m_rooms[NextRoom()].data(); }
    /// Gives the element, as its text, the factory's copy of the first `length` units of `ValueRoom`: now, or by the
    /// time the tree is read. The search of the table is deferred for a few values, so that the places that it reads
    /// reach the cache while the parser goes on. Throws, with nothing changed, when the factory cannot make room for
    /// the value: the values that wait need no allocation to be settled.
    void InternValueLater(ElementNode& element, std::size_t length);
    /// Gives every element given to `InternValueLater` its text.
    void SettleValues() noexcept {
        while (m_pendingCount > 0) SettleOldestValue();
    }

    /// An element that is nobody's child yet.
    ElementNode& CreateElement(StringView localName);

    /// Makes the child the last of the parent's.
    void AddChild(ElementNode& parent, ElementNode& child);
    /// Makes those the children of an element that has none, in a block of their size.
    void SetChildren(ElementNode& parent, std::span<ElementNode* const> children);

    /// The parent of the parameters. Its name is the message's business. Every element below it has its text.
    ElementNode& CallElement() noexcept {
        SettleValues();
        return m_call;
    }

    /// The properties of the document, which all member lists of the tree share.
    ComPtr<IPropertySet>& Properties() noexcept { return m_properties; }

    /// As `CreateElement`, with a name that this factory has interned.
    ElementNode& CreateNamedElement(BSTR localName);

private:
    static constexpr std::size_t kBytesPerSharedText = 96;

    /// The short texts, each once, with their hashes, so that the table grows without reading a text again. A search
    /// reads a place, which has the text and its hash and length, then only the text that matches: a value that the
    /// table does not have yet costs one read, which the factory asks for early.
    class SharedTexts {
    public:
        /// A text of the table, or none.
        struct Place {
            BSTR text;
            std::uint32_t hash;
            std::uint32_t length;
        };

        static bool IsSame(BSTR stored, StringView text) noexcept;
        /// Reads eight bytes at a time, which covers a short text in a few steps.
        static std::uint32_t HashOf(StringView text) noexcept;
        /// The same as `HashOf`, for units followed by zeros up to the end of a word, which are read a word at a time.
        static std::uint32_t HashOfPadded(const char16_t* units, std::size_t count) noexcept;

        void Reserve(std::size_t count);
        /// Null when the table has no such text.
        BSTR Find(StringView text, std::uint32_t hash) const noexcept;
        /// What a search of the hash reads first, to be brought to the cache. The table must have places, as it has
        /// after `Promise`. The prefetch is the caller's: the compiler takes a function that only prefetches for one
        /// without effects, and drops its calls.
        const Place* FirstPlaceOf(std::uint32_t hash) const noexcept { return &m_places[hash & (m_placeCount - 1)]; }
        /// The text must not be in the table yet.
        void Add(BSTR text, std::uint32_t hash);
        /// Makes room for one more text, which `AddPromised` then adds without an allocation, unless `Unpromise` says
        /// that it will not come.
        void Promise() {
            if (m_count + m_promised >= m_mostCount) MakeRoom(m_promised + 1);
            ++m_promised;
        }
        void AddPromised(BSTR text, std::uint32_t hash, std::uint32_t length) noexcept;
        /// The place that has the text, or else the free one where it goes. The table must have places.
        std::size_t PlaceOf(StringView text, std::uint32_t hash) const noexcept;
        BSTR TextAt(std::size_t place) const noexcept { return m_places[place].text; }
        /// Adds a promised text at the free place that `PlaceOf` gave for it, with no change to the table since.
        void FillPromised(std::size_t at, const Place& place) noexcept {
            m_places[at] = place;
            ++m_count;
            --m_promised;
        }
        void Unpromise() noexcept { --m_promised; }

    private:
        static constexpr std::size_t kFewestPlaces = 256;

        /// Room for that many texts more than the table holds, so that adding them needs no allocation.
        void MakeRoom(std::size_t more);
        void Rebuild(std::size_t placeCount);
        void Put(const Place& place) noexcept;

        std::unique_ptr<Place[]> m_places;  ///< A power of two of them; a free one has no text.
        std::size_t m_placeCount = 0;
        std::size_t m_count = 0;      ///< Of the places that have a text.
        std::size_t m_mostCount = 0;  ///< Past this the table doubles, so that every search ends soon.
        std::size_t m_promised = 0;   ///< Texts that `AddPromised` may add without an allocation.
    };

    /// A member whose text waits in its room for a search of the table.
    struct PendingValue {
        ElementNode* element;
        std::uint32_t hash;
        std::uint32_t length;
    };

    /// From the length and the units at both ends, which tell the names of one document apart about as well as all of
    /// them would, at a cost that does not grow with the length.
    static std::size_t RecentPlaceOf(StringView name) noexcept {
        return name.empty() ? 0 : (name.size() * 31 + name.front() * 7 + name.back()) % kRecentNames;
    }

    static constexpr std::size_t kRecentNames = 251;
    /// Enough that the places a search reads come from memory while the parser reads the next few members.
    static constexpr std::size_t kPendingValues = 8;
    static constexpr std::size_t kUnitsPerWord = sizeof(std::uint64_t) / sizeof(char16_t);
    /// A value, its zero and the zeros up to the end of a word, so that it is read a word at a time.
    static constexpr std::size_t kRoomUnits = kLongestSharedText + kUnitsPerWord;
    /// Blocks of values grow to hold a few hundred each: the last bytes of a block are all that it leaves unused.
    static constexpr std::size_t kFirstValueBlockBytes = 256;
    static constexpr std::size_t kMostValueBlockBytes = 8192;

    /// The units of a value, with its zero and those after it up to the end of a word.
    static constexpr std::size_t PaddedBytes(std::size_t length) noexcept {
        return (length / kUnitsPerWord + 1) * sizeof(std::uint64_t);
    }
    /// What a copy of a value takes in a block of values, with its length.
    static constexpr std::size_t CopyBytes(std::size_t length) noexcept { return sizeof(UINT) + PaddedBytes(length); }

    std::size_t NextRoom() const noexcept { return (m_firstPending + m_pendingCount) % kPendingValues; }
    void SettleOldestValue() noexcept;

    BSTR Copy(StringView text);
    static BSTR CopyInto(void* block, StringView text) noexcept;
    /// Copies a value of a room, whole words at a time.
    static BSTR CopyPaddedInto(std::byte* block, const char16_t* units, std::size_t length) noexcept;

    std::pmr::monotonic_buffer_resource m_arena{std::pmr::new_delete_resource()};
    SharedTexts m_sharedTexts;
    std::array<BSTR, kRecentNames> m_recentNames{};  ///< Each where `RecentPlaceOf` puts it, until another takes it.
    ElementNode m_call;
    ComPtr<IPropertySet> m_properties;
    // A value that `InternValueLater` takes waits in its room, and its copy, when it is new, goes to the block of
    // values, which always has room for every value that waits: settling one can then fail no more.
    std::array<PendingValue, kPendingValues> m_pending{};
    std::size_t m_firstPending = 0;
    std::size_t m_pendingCount = 0;  ///< Always below `kPendingValues`, so that the next room is free.
    std::array<std::array<char16_t, kRoomUnits>, kPendingValues> m_rooms{};
    std::byte* m_valueBlock = nullptr;
    std::size_t m_valueBlockBytes = 0;  ///< The size of the last block.
    std::size_t m_valueBlockLeft = 0;
    std::size_t m_promisedBytes = 0;  ///< What the values that wait would take of the block.
};

}  // namespace vemo
