#include "json/model/member_list.h"

#include <bit>

namespace vemo::json {
namespace {

constexpr std::size_t kMostScanned = 24;

bool AreEqual(StringView a, StringView b, bool caseSensitive) noexcept {
    return a.size() == b.size() && (caseSensitive ? a == b : EqualsNoCase(a, b));
}

}  // namespace

/// An open-addressed table of the first member of each name. It catches up with new members when it is asked.
class MemberList::Index {
public:
    explicit Index(bool caseSensitive) noexcept : m_caseSensitive(caseSensitive) {}

    std::size_t Find(const MemberList& list, StringView name) {
        if (m_slots.size() < list.Size() * 2) {
            m_slots = std::vector<ULONG>(std::bit_ceil(list.Size() * 3), kFree);
            m_covered = 0;
        }
        for (; m_covered < list.Size(); ++m_covered) {
            ULONG& slot = SlotOf(list, list.NameAt(m_covered));
            slot = std::min(slot, m_covered);
        }
        const ULONG slot = SlotOf(list, name);
        return slot == kFree ? kAbsent : slot;
    }

private:
    static constexpr ULONG kFree = UINT32_MAX;

    ULONG& SlotOf(const MemberList& list, StringView name) noexcept {
        constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
        std::uint64_t hash = name.size();
        for (const char16_t unit : name)
            hash = (std::rotl(hash, 23) ^ (m_caseSensitive ? unit : ToLower(unit))) * kGoldenRatio;
        for (std::size_t at = hash >> 32;; ++at) {
            ULONG& slot = m_slots[at & (m_slots.size() - 1)];
            if (slot == kFree || AreEqual(list.NameAt(slot), name, m_caseSensitive)) return slot;
        }
    }

    bool m_caseSensitive;
    ULONG m_covered = 0;
    std::vector<ULONG> m_slots;
};

struct MemberList::Indexes {
    Index exact{true};
    Index folded{false};
};

MemberList::MemberList() noexcept = default;
MemberList::~MemberList() = default;

std::size_t MemberList::Find(StringView name, bool caseSensitive) noexcept {
    if (Size() > kMostScanned) {
        try {
            if (!m_indexes) m_indexes = std::make_unique<Indexes>();
            return (caseSensitive ? m_indexes->exact : m_indexes->folded).Find(*this, name);
        } catch (const std::bad_alloc&) {
            m_indexes.reset();  // Scanning gives the same answer.
        }
    }
    for (std::size_t i = 0; i < Size(); ++i) {
        if (AreEqual(NameAt(i), name, caseSensitive)) return i;
    }
    return kAbsent;
}

HRESULT MemberList::Add(StringView name, JSONValue&& value, bool allowReplace) {
    if (const std::size_t taken = Find(name, true); taken != kAbsent) {
        JSONValue& present = ValueAt(taken);
        if (!allowReplace || present.Type() != value.Type()) return E_FAIL;
        value.InheritHint(present);
        present = std::move(value);
        return S_OK;
    }
    const std::size_t start = m_names.size();
    if (start + name.size() > INT32_MAX) return E_OUTOFMEMORY;
    m_names.insert(m_names.end(), name.begin(), name.end());
    m_members.push_back({static_cast<ULONG>(start), static_cast<ULONG>(name.size()), std::move(value)});
    return S_OK;
}

void MemberList::Erase(std::size_t index) noexcept {
    const Member erased = std::move(m_members[index]);
    const auto name = m_names.begin() + erased.nameStart;
    m_names.erase(name, name + erased.nameSize);
    for (auto later = m_members.erase(m_members.begin() + index); later != m_members.end(); ++later)
        later->nameStart -= erased.nameSize;
    m_indexes.reset();
}

void MemberList::Clear() noexcept {
    const auto dropped = std::move(m_members);
    m_names.clear();
    m_indexes.reset();
}

void MemberList::Reserve(Extent extent) {
    m_members.reserve(extent.members);
    m_names.reserve(extent.nameUnits);
}

}  // namespace vemo::json
