#include "json/model/member_list.h"

#include <bit>
#include <vector>

namespace vemo::json {
namespace {

constexpr std::size_t kMostScanned = 24;

/// Doubles a capacity that is too small, so that adding one by one stays linear.
std::size_t RoomFor(std::size_t needed, std::size_t capacity) noexcept {
    return needed <= capacity ? capacity : std::max(needed, capacity * 2);
}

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
        // Our address differs from run to run, so a text cannot be prepared with names that crowd into few slots.
        std::uint64_t hash = reinterpret_cast<std::uintptr_t>(this) + name.size();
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

MemberList::~MemberList() {
    std::destroy_n(m_members, m_size);
    Free(m_members);
}

void MemberList::Free(Member* block) noexcept {
    if (block != InlineBlock()) operator delete(block);
}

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
    if (const std::size_t taken = Find(name, kCaseSensitive); taken != kAbsent) {
        JSONValue& present = ValueAt(taken);
        // A plain failure, not E_INVALIDARG: hosts that merge documents test for E_FAIL to keep the first value.
        if (!allowReplace || present.Type() != value.Type()) return E_FAIL;
        // The old hint stays: hosts that replace a rounded value expect it written with the same decimals.
        value.InheritHint(present);
        present = std::move(value);
        return S_OK;
    }
    Reserve({RoomFor(Size() + 1, m_capacity), RoomFor(m_nameUnits + name.size(), m_nameCapacity)});
    Append(name, std::move(value));
    return S_OK;
}

void MemberList::Append(StringView name, JSONValue&& value) noexcept {
    std::ranges::copy(name, Names() + m_nameUnits);
    new (m_members + m_size++) Member{m_nameUnits, static_cast<ULONG>(name.size()), std::move(value)};
    m_nameUnits += static_cast<ULONG>(name.size());
}

void MemberList::Erase(std::size_t index) noexcept {
    const Member erased = std::move(m_members[index]);
    char16_t* const name = Names() + erased.nameStart;
    std::shift_left(name, Names() + m_nameUnits, erased.nameSize);
    m_nameUnits -= erased.nameSize;
    for (--m_size; index < m_size; ++index) {
        m_members[index] = std::move(m_members[index + 1]);
        m_members[index].nameStart -= erased.nameSize;
    }
    m_indexes.reset();
}

void MemberList::Clear() noexcept {
    // One by one: a value may call back as it is released, and must find the list in order.
    while (m_size > 0) Erase(m_size - 1);
}

void MemberList::Reserve(Extent extent) {
    if (extent.members <= m_capacity && extent.nameUnits <= m_nameCapacity) return;
    const std::size_t members = std::max<std::size_t>(extent.members, m_capacity);
    const std::size_t units = std::max<std::size_t>(extent.nameUnits, m_nameCapacity);
    if (std::max(members, units) > INT32_MAX) throw std::bad_alloc();

    auto* const block = static_cast<Member*>(operator new(members * sizeof(Member) + units * sizeof(char16_t)));
    std::copy_n(Names(), m_nameUnits, reinterpret_cast<char16_t*>(block + members));
    std::uninitialized_move_n(m_members, m_size, block);  // That leaves nothing to destroy.
    Free(std::exchange(m_members, block));
    m_capacity = static_cast<ULONG>(members);
    m_nameCapacity = static_cast<ULONG>(units);
}

}  // namespace vemo::json
