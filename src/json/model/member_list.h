#pragma once

#include <memory>

#include "json/model/json_value.h"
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

    std::size_t Size() const noexcept { return m_size; }
    StringView NameAt(std::size_t index) const noexcept {
        return {Names() + m_members[index].nameStart, m_members[index].nameSize};
    }
    JSONValue& ValueAt(std::size_t index) noexcept { return m_members[index].value; }

    /// The first member of that name, or `kAbsent`.
    std::size_t Find(StringView name, bool caseSensitive) noexcept;
    static constexpr bool kCaseSensitive = true;

    /// E_FAIL when the name is taken, unless a value of the same type may be replaced.
    HRESULT Add(StringView name, JSONValue&& value, bool allowReplace);
    /// For a name that the list does not hold, when `Reserve` has made room for it.
    void Append(StringView name, JSONValue&& value) noexcept;
    void Erase(std::size_t index) noexcept;
    void Clear() noexcept;

    Extent Used() const noexcept { return {m_size, m_nameUnits}; }
    void Reserve(Extent extent);

private:
    struct Member {
        ULONG nameStart;
        ULONG nameSize;
        JSONValue value;
    };
    class Index;
    struct Indexes;

    char16_t* Names() const noexcept { return reinterpret_cast<char16_t*>(m_members + m_capacity); }

    Member* InlineBlock() noexcept { return reinterpret_cast<Member*>(m_inline); }
    void Free(Member* block) noexcept;

    /// What needs no allocation: most objects are small, and the heap is the larger part of the time to parse them.
    static constexpr ULONG kInlineMembers = 4;
    static constexpr ULONG kInlineUnits = 32;

    Member* m_members = InlineBlock();  ///< Room for `m_capacity` members, then for `m_nameCapacity` units.
    ULONG m_size = 0;
    ULONG m_capacity = kInlineMembers;
    ULONG m_nameUnits = 0;
    ULONG m_nameCapacity = kInlineUnits;
    std::unique_ptr<Indexes> m_indexes;
    alignas(Member) std::byte m_inline[kInlineMembers * sizeof(Member) + kInlineUnits * sizeof(char16_t)];
};

}  // namespace vemo::json
