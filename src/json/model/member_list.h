#pragma once

#include <memory>

#include "json/model/json_value.h"
#include "json/model/live_places.h"
#include "platform/text/text.h"

namespace vemo::json {

/// The members of an object in the order of their addition. Cells and names share one block, and only a long list
/// is indexed.
class MemberList {
public:
    static constexpr std::size_t kAbsent = SIZE_MAX;

    /// How much a list holds.
    struct Extent {
        std::size_t members = 0;
        std::size_t nameUnits = 0;
    };

    MemberList() noexcept;
    MemberList(const MemberList&) = delete;
    ~MemberList();

    std::size_t Size() const noexcept { return m_size - m_gaps; }
    /// The name and value of the member at `index` in the order of addition.
    StringView NameAt(std::size_t index) noexcept { return NameIn(PlaceAt(index)); }
    JSONValue& ValueAt(std::size_t index) noexcept { return m_members[PlaceAt(index)].value; }

    /// The value of the first member of that name, or null. It stays in place until the list changes.
    JSONValue* Find(StringView name, bool caseSensitive) noexcept;
    /// Removes the first member of that name; false when there is none.
    bool Erase(StringView name, bool caseSensitive) noexcept;

    /// For a name soon to be added: a large list asks the processor for the memory where its search will begin, so
    /// that it arrives while the value is read.
    void Prefetch(StringView name) const noexcept;
    /// E_FAIL when the name is taken, unless a value of the same type may be replaced.
    HRESULT Add(StringView name, JSONValue&& value, bool allowReplace);
    /// For a name that the list does not hold, when `Reserve` has made room for it.
    void Append(StringView name, JSONValue&& value) noexcept;
    void Clear() noexcept;

    Extent Used() const noexcept { return {m_size, m_nameUnits}; }
    void Reserve(Extent extent);

private:
    static constexpr bool kCaseSensitive = true;
    /// The name size of a place whose member was removed. Removing leaves such a gap, so that the places of the others,
    /// which the indexes hold, stay true; the gaps are closed when they grow to half the places.
    static constexpr ULONG kGap = UINT32_MAX;

    struct Member {
        ULONG nameStart;
        ULONG nameSize;
        JSONValue value;
    };
    class Index;
    struct Indexes;

    char16_t* Names() const noexcept { return reinterpret_cast<char16_t*>(m_members + m_capacity); }
    bool IsGap(std::size_t place) const noexcept { return m_members[place].nameSize == kGap; }
    StringView NameIn(std::size_t place) const noexcept {
        return {Names() + m_members[place].nameStart, m_members[place].nameSize};
    }

    /// The place of the first member of that name, or `kAbsent`.
    std::size_t PlaceOf(StringView name, bool caseSensitive) noexcept;
    void EraseAt(std::size_t place) noexcept;
    void DropLast() noexcept;
    void MoveOverGaps() noexcept;
    std::size_t PlaceAt(std::size_t index) noexcept { return m_gaps == 0 ? index : PlaceAmongGaps(index); }
    std::size_t PlaceAmongGaps(std::size_t index) noexcept;

    Member* InlineBlock() noexcept { return reinterpret_cast<Member*>(m_inline); }
    void Free(Member* block) noexcept;

    /// What needs no allocation: most objects are small, and the heap is the larger part of the time to parse them.
    static constexpr ULONG kInlineMembers = 4;
    static constexpr ULONG kInlineUnits = 32;

    Member* m_members = InlineBlock();  ///< Room for `m_capacity` members, then for `m_nameCapacity` units.
    ULONG m_size = 0;                   ///< Places taken, gaps included; the last is never a gap.
    ULONG m_gaps = 0;
    ULONG m_capacity = kInlineMembers;
    ULONG m_nameUnits = 0;
    ULONG m_nameCapacity = kInlineUnits;
    std::unique_ptr<Indexes> m_indexes;
    LivePlaces m_live;  ///< Kept from the first time that a member is asked for by its index while there are gaps.
    alignas(Member) std::byte m_inline[kInlineMembers * sizeof(Member) + kInlineUnits * sizeof(char16_t)];
};

}  // namespace vemo::json
