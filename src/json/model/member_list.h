#pragma once

#include <memory>
#include <vector>

#include "json/model/json_value.h"
#include "platform/text/text.h"

namespace vemo::json {

/// The members of an object in the order of their addition. All names share one block, and only a long list is indexed.
class MemberList {
public:
    static constexpr std::size_t kAbsent = SIZE_MAX;

    /// How much a list holds.
    struct Extent {
        std::size_t members = 0;
        std::size_t nameUnits = 0;
    };

    MemberList() noexcept;
    ~MemberList();

    std::size_t Size() const noexcept { return m_members.size(); }
    StringView NameAt(std::size_t index) const noexcept {
        return {m_names.data() + m_members[index].nameStart, m_members[index].nameSize};
    }
    JSONValue& ValueAt(std::size_t index) noexcept { return m_members[index].value; }

    /// The first member of that name, or `kAbsent`.
    std::size_t Find(StringView name, bool caseSensitive) noexcept;

    /// E_FAIL when the name is taken, unless a value of the same type may be replaced.
    HRESULT Add(StringView name, JSONValue&& value, bool allowReplace);
    void Erase(std::size_t index) noexcept;
    void Clear() noexcept;

    Extent Used() const noexcept { return {m_members.size(), m_names.size()}; }
    void Reserve(Extent extent);

private:
    struct Member {
        ULONG nameStart;
        ULONG nameSize;
        JSONValue value;
    };
    class Index;
    struct Indexes;

    std::vector<Member> m_members;
    std::vector<char16_t> m_names;
    std::unique_ptr<Indexes> m_indexes;
};

}  // namespace vemo::json
