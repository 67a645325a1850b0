/*
 * Decides how two ranges relate by comparing their ends. Holds picks the test, and a TimeOrder
 * passed along gathers failures of the order comparisons, so its result has to be checked before
 * the answer is used.
 */
#include "time/time_relations.h"

#include "time/stored_forms.h"

namespace vemo {
namespace {

bool Same(const ComPtr<ITime>& a, const ComPtr<ITime>& b) noexcept { return AreEqual(a.get(), b.get()); }

bool Equals(const TimeRange& self, const TimeRange& other) noexcept {
    if (other.empty) return self.empty;
    // An empty extent still equals what has its old ends.
    return !(self.isInstant && self.empty) && Same(self.start, other.start) && Same(self.end, other.end);
}

bool Disjoint(const TimeRange& self, const TimeRange& other, TimeOrder& order) noexcept {
    if (self.isInstant && other.isInstant) return !Same(self.start, other.start);
    if (!self.isInstant && (!self.start || !other.end)) return false;
    return order.IsAfter(self.start, other.end) || order.IsBefore(self.end, other.start);
}

bool Touches(const TimeRange& self, const TimeRange& other) noexcept {
    // A missing end touches nothing. With 1 to 5, both 5 to 9 and 1 to 3 touch, while 2 to 4 does
    // not.
    const auto isAnEnd = [&](const ComPtr<ITime>& time) {
        return time && (Same(time, self.start) || Same(time, self.end));
    };
    return isAnEnd(other.start) || isAnEnd(other.end);
}

bool Within(const TimeRange& self, const TimeRange& other, TimeOrder& order) noexcept {
    if (self.isInstant && other.isInstant) return Same(self.start, other.start);
    if (self.isInstant && (!other.start || !other.end)) return false;
    return !order.IsBefore(self.start, other.start) && !order.IsAfter(self.end, other.end);
}

bool Contains(const TimeRange& self, const TimeRange& other, TimeOrder& order) noexcept {
    // An instant has room for nothing but its equal.
    if (self.isInstant) return Equals(self, other);
    if (!other.start || (!other.end && self.end)) return false;
    return !order.IsAfter(self.start, other.start) && !order.IsBefore(self.end, other.end);
}

}  // namespace

LONG TimeOrder::Compare(ITime& a, ITime& b) noexcept {
    LONG order = 0;
    // The first failure sticks: later calls compare nothing and return 0, so one check at the end
    // covers a whole chain.
    if (SUCCEEDED(m_result)) m_result = a.Compare(&b, &order);
    return order;
}

bool IsDecidedBy(const TimeRange& self, Relation relation) noexcept {
    // Equals is left out because an empty range can still equal another.
    return relation != Relation::Equals && (self.empty || (relation == Relation::Within && (!self.start || !self.end)));
}

bool Holds(const TimeRange& self, Relation relation, const TimeRange& other, TimeOrder& order) noexcept {
    switch (relation) {
        case Relation::Equals: return Equals(self, other);
        // An empty other is disjoint from everything. Disjoint itself does not look at self.empty,
        // so callers need IsDecidedBy first.
        case Relation::Disjoint: return other.empty || Disjoint(self, other, order);
        case Relation::Touches: return !other.empty && Touches(self, other);
        case Relation::Within: return !other.empty && Within(self, other, order);
        // A new relation needs its own case, or it would be answered as Contains.
        default: return !other.empty && Contains(self, other, order);
    }
}

}  // namespace vemo
