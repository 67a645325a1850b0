// The two tables that every member list keeps by name.
#pragma once

#include <map>
#include <unordered_map>

#include "platform/text/text.h"
#include "vemo/platform/bstring.h"

namespace vemo {

class MemberFlags {
public:
    HRESULT Set(BSTR name, VARIANT_BOOL value) noexcept try {
        m_values.insert_or_assign(String(View(name)), value);
        return S_OK;
    }
    CATCH_RETURN

    HRESULT Get(BSTR name, VARIANT_BOOL* value) const noexcept {
        const auto found = m_values.find(View(name));
        return CopyOut(found == m_values.end() ? VARIANT_FALSE : found->second, value);
    }

private:
    std::map<String, VARIANT_BOOL, std::less<>> m_values;
};

/// Finds the first member of a name in a list that only grows, and whose names stay where they are.
class MemberIndex {
public:
    /// -1 and S_FALSE when there is none. `nameOf` gives the name of a member.
    template <class Members, class NameOf>
    HRESULT Find(const Members& members, NameOf nameOf, StringView name, LONG* index) noexcept try {
        RETURN_IF_FAILED(CopyOut(-1, index));
        const std::size_t searched = std::min(members.size(), kSearchedDirectly);
        for (std::size_t i = 0; i < searched; ++i) {
            if (nameOf(members[i]) == name) return CopyOut(i, index);
        }
        for (; m_end < members.size(); ++m_end) m_later.try_emplace(nameOf(members[m_end]), m_end);
        const auto found = m_later.find(name);
        return found == m_later.end() ? S_FALSE : CopyOut(found->second, index);
    }
    CATCH_RETURN

private:
    static constexpr std::size_t kSearchedDirectly = 32;

    std::unordered_map<StringView, std::size_t> m_later;
    std::size_t m_end = kSearchedDirectly;
};

}  // namespace vemo
