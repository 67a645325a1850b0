// How instants and extents stand to one another. These are not the textbook relations of intervals: callers rely on
// each of the ways in which missing times and the `Empty` flag are treated.
#pragma once

#include "vemo/platform/com_ptr.h"
#include "vemo/time.h"

namespace vemo {

/// The times of an instant or an extent. An instant has its time at both ends, and is empty when it has none.
struct TimeRange {
    ComPtr<ITime> start;
    ComPtr<ITime> end;
    bool empty = true;
    bool isInstant = false;

    static TimeRange At(const ComPtr<ITime>& time) noexcept { return {time, time, !time, true}; }
};

/// Compares times that may be missing, and remembers the first comparison that fails.
class TimeOrder {
public:
    /// False when either is missing.
    bool IsAfter(const ComPtr<ITime>& a, const ComPtr<ITime>& b) noexcept { return a && b && Compare(*a, *b) > 0; }
    bool IsBefore(const ComPtr<ITime>& a, const ComPtr<ITime>& b) noexcept { return a && b && Compare(*a, *b) < 0; }

    HRESULT Result() const noexcept { return m_result; }

private:
    LONG Compare(ITime& a, ITime& b) noexcept;

    HRESULT m_result = S_OK;
};

enum class Relation { Equals, Disjoint, Touches, Within, Contains };

/// Whether the relation is decided by `self` alone: then only `Disjoint` holds.
bool IsDecidedBy(const TimeRange& self, Relation relation) noexcept;

/// For a relation that is not decided so.
bool Holds(const TimeRange& self, Relation relation, const TimeRange& other, TimeOrder& order) noexcept;

}  // namespace vemo
