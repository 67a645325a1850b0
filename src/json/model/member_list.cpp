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

/// An open-addressed table of the names of a list, for one way of comparing them. The members whose names compare
/// equal form a ring in the order of their places, and the table holds the first of each ring, whose previous is the
/// last. The table catches up with new members when it is asked, and forgets each member as it leaves.
class MemberList::Index {
public:
    explicit Index(bool caseSensitive) noexcept : m_caseSensitive(caseSensitive) {}

    std::size_t Find(const MemberList& list, StringView name) {
        CatchUp(list);
        const ULONG first = SlotOf(list, name, HashOf(name)).place;
        return first == kFree ? kAbsent : first;
    }

    /// Asks the processor for the slot where a search for the name begins.
    void Prefetch(StringView name) const noexcept {
        if (!m_slots.empty()) __builtin_prefetch(&m_slots[(HashOf(name) >> 32) & (m_slots.size() - 1)]);
    }

    /// Before the member at `place` leaves the list.
    void Forget(const MemberList& list, std::size_t place) noexcept {
        if (place >= m_covered) return;
        const StringView name = list.NameIn(place);
        Slot& slot = SlotOf(list, name, HashOf(name));
        const Ring ring = m_rings[place];
        if (ring.next == place) {
            slot.place = kRemoved;
            return;
        }
        m_rings[ring.previous].next = ring.next;
        m_rings[ring.next].previous = ring.previous;
        if (slot.place == place) slot.place = ring.next;
    }

    /// After the list has dropped its places from `size` on, which it has made the index forget.
    void Shorten(std::size_t size) noexcept { m_covered = std::min<std::size_t>(m_covered, size); }

private:
    static constexpr ULONG kFree = UINT32_MAX;
    static constexpr ULONG kRemoved = UINT32_MAX - 1;  ///< Held a ring that is gone; a search goes on past it.

    /// A part of the name's hash beside the place, so that a search passes the slots of other names without reading
    /// their members: in a large object each of those reads would be a miss of the caches.
    struct Slot {
        ULONG place;
        ULONG hash;
    };
    struct Ring {
        ULONG previous;
        ULONG next;
    };

    void CatchUp(const MemberList& list) {
        // Slots that held a ring stay taken, so that the searches that passed them still find what lies beyond.
        if ((m_taken + list.m_size - m_covered) * 2 > m_slots.size()) {
            m_slots = std::vector<Slot>(std::bit_ceil(std::size_t{list.m_size} * 3), Slot{kFree, 0});
            m_taken = 0;
            m_covered = 0;
        }
        m_rings.resize(list.m_size);
        for (; m_covered < list.m_size; ++m_covered) {
            if (list.IsGap(m_covered)) continue;
            const StringView name = list.NameIn(m_covered);
            const std::uint64_t hash = HashOf(name);
            Join(SlotOf(list, name, hash), static_cast<ULONG>(hash), static_cast<ULONG>(m_covered));
        }
    }

    /// Makes the member at `place` the last of the ring in `slot`.
    void Join(Slot& slot, ULONG hash, ULONG place) noexcept {
        if (slot.place == kFree) {
            ++m_taken;
            slot = {place, hash};
            m_rings[place] = {place, place};
            return;
        }
        const ULONG last = m_rings[slot.place].previous;
        m_rings[place] = {last, slot.place};
        m_rings[last].next = place;
        m_rings[slot.place].previous = place;
    }

    std::uint64_t HashOf(StringView name) const noexcept {
        constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
        // Our address differs from run to run, so a text cannot be prepared with names that crowd into few slots.
        std::uint64_t hash = reinterpret_cast<std::uintptr_t>(this) + name.size();
        for (const char16_t unit : name)
            hash = (std::rotl(hash, 23) ^ (m_caseSensitive ? unit : ToLower(unit))) * kGoldenRatio;
        return hash;
    }

    /// The slot of the name, or the free one where it would go. The high half of the hash chooses where to start.
    Slot& SlotOf(const MemberList& list, StringView name, std::uint64_t hash) noexcept {
        const auto check = static_cast<ULONG>(hash);
        for (std::size_t at = hash >> 32;; ++at) {
            Slot& slot = m_slots[at & (m_slots.size() - 1)];
            if (slot.place == kFree) return slot;
            if (slot.place != kRemoved && slot.hash == check &&
                AreEqual(list.NameIn(slot.place), name, m_caseSensitive))
                return slot;
        }
    }

    bool m_caseSensitive;
    std::size_t m_covered = 0;  ///< The places that the table has seen.
    std::size_t m_taken = 0;    ///< Slots that are not free.
    std::vector<Slot> m_slots;
    std::vector<Ring> m_rings;  ///< By place.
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

std::size_t MemberList::PlaceOf(StringView name, bool caseSensitive) noexcept {
    if (Size() > kMostScanned) {
        try {
            if (!m_indexes) m_indexes = std::make_unique<Indexes>();
            return (caseSensitive ? m_indexes->exact : m_indexes->folded).Find(*this, name);
        } catch (const std::bad_alloc&) {
            m_indexes.reset();  // Scanning gives the same answer.
        }
    }
    for (std::size_t place = 0; place < m_size; ++place) {
        if (!IsGap(place) && AreEqual(NameIn(place), name, caseSensitive)) return place;
    }
    return kAbsent;
}

void MemberList::Prefetch(StringView name) const noexcept {
    if (m_indexes) m_indexes->exact.Prefetch(name);
}

JSONValue* MemberList::Find(StringView name, bool caseSensitive) noexcept {
    const std::size_t place = PlaceOf(name, caseSensitive);
    return place == kAbsent ? nullptr : &m_members[place].value;
}

bool MemberList::Erase(StringView name, bool caseSensitive) noexcept {
    const std::size_t place = PlaceOf(name, caseSensitive);
    if (place == kAbsent) return false;
    EraseAt(place);
    return true;
}

HRESULT MemberList::Add(StringView name, JSONValue&& value, bool allowReplace) {
    if (const std::size_t taken = PlaceOf(name, kCaseSensitive); taken != kAbsent) {
        JSONValue& present = m_members[taken].value;
        // A plain failure, not E_INVALIDARG: hosts that merge documents test for E_FAIL to keep the first value.
        if (!allowReplace || present.Type() != value.Type()) return E_FAIL;
        // The old hint stays: hosts that replace a rounded value expect it written with the same decimals.
        value.InheritHint(present);
        present = std::move(value);
        return S_OK;
    }
    Reserve({RoomFor(m_size + std::size_t{1}, m_capacity), RoomFor(m_nameUnits + name.size(), m_nameCapacity)});
    Append(name, std::move(value));
    return S_OK;
}

void MemberList::Append(StringView name, JSONValue&& value) noexcept {
    if (m_live.IsKept()) m_live.Append();
    std::ranges::copy(name, Names() + m_nameUnits);
    new (m_members + m_size++) Member{m_nameUnits, static_cast<ULONG>(name.size()), std::move(value)};
    m_nameUnits += static_cast<ULONG>(name.size());
}

void MemberList::EraseAt(std::size_t place) noexcept {
    if (m_indexes) {
        m_indexes->exact.Forget(*this, place);
        m_indexes->folded.Forget(*this, place);
    }
    // Released last: a value may call back as it goes, and must find the list in order.
    const JSONValue erased = std::move(m_members[place].value);
    if (place + 1 < m_size) {
        m_members[place].nameSize = kGap;
        if (m_live.IsKept()) m_live.Remove(place);
        if (++m_gaps * 2 > m_size) MoveOverGaps();
        return;
    }
    DropLast();
    for (; m_size > 0 && IsGap(m_size - 1); --m_gaps) DropLast();
    if (m_live.IsKept()) m_live.Truncate(m_size);
    if (m_indexes) {
        m_indexes->exact.Shorten(m_size);
        m_indexes->folded.Shorten(m_size);
    }
}

/// Names lie in the order of their places, so the last name ends the text.
void MemberList::DropLast() noexcept {
    Member& last = m_members[--m_size];
    m_nameUnits = last.nameStart;
    std::destroy_at(&last);
}

void MemberList::MoveOverGaps() noexcept {
    ULONG kept = 0;
    ULONG units = 0;
    for (ULONG place = 0; place < m_size; ++place) {
        if (IsGap(place)) continue;
        Member& member = m_members[place];
        char16_t* const name = Names() + member.nameStart;
        std::copy(name, name + member.nameSize, Names() + units);  // Never ahead of where it comes from.
        member.nameStart = units;
        units += member.nameSize;
        if (kept != place) m_members[kept] = std::move(member);
        ++kept;
    }
    std::destroy(m_members + kept, m_members + m_size);
    m_size = kept;
    m_nameUnits = units;
    m_gaps = 0;
    m_indexes.reset();  // Its places are no longer true; the next search makes a new one.
    m_live.Drop();
}

std::size_t MemberList::PlaceAmongGaps(std::size_t index) noexcept {
    if (!m_live.IsKept()) {
        try {
            m_live.Build(m_size, m_capacity, [&](std::size_t place) { return !IsGap(place); });
        } catch (const std::bad_alloc&) {
            MoveOverGaps();  // Then the index is the place.
            return index;
        }
    }
    return m_live.PlaceOf(index);
}

void MemberList::Clear() noexcept {
    m_indexes.reset();
    // One by one: a value may call back as it is released, and must find the list in order.
    while (m_size > 0) EraseAt(m_size - 1);
    m_live.Drop();
}

void MemberList::Reserve(Extent extent) {
    if (extent.members <= m_capacity && extent.nameUnits <= m_nameCapacity) return;
    const std::size_t members = std::max<std::size_t>(extent.members, m_capacity);
    const std::size_t units = std::max<std::size_t>(extent.nameUnits, m_nameCapacity);
    if (std::max(members, units) > INT32_MAX) throw std::bad_alloc();
    if (m_live.IsKept()) m_live.Reserve(members);

    auto* const block = static_cast<Member*>(operator new(members * sizeof(Member) + units * sizeof(char16_t)));
    std::copy_n(Names(), m_nameUnits, reinterpret_cast<char16_t*>(block + members));
    std::uninitialized_move_n(m_members, m_size, block);  // That leaves nothing to destroy.
    Free(std::exchange(m_members, block));
    m_capacity = static_cast<ULONG>(members);
    m_nameCapacity = static_cast<ULONG>(units);
}

}  // namespace vemo::json
