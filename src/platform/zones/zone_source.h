// The standard offsets and savings that tzdata's source states, where its compiled files keep only their sums.
#pragma once

#include <chrono>
#include <string_view>
#include <vector>

#include "platform/service.h"

namespace vemo {

/// A stretch of a zone's history, from its start until the next one starts.
struct SourcePeriod {
    std::chrono::sys_seconds start;
    std::chrono::seconds standard;
    std::chrono::seconds saving;

    friend bool operator==(const SourcePeriod&, const SourcePeriod&) = default;
};

/// The periods of a zone or link as `source`, the text of a "tzdata.zi", states them, up to the end of the year
/// `lastYear`, in order; the first starts at the earliest instant. Empty when the text is larger than any real one
/// (4 MiB) or does not parse in full, when it does not name the zone, or when the zone asks for far more work than any
/// real one: the caller then does without.
VEMO_PLATFORM_SERVICE std::vector<SourcePeriod> SourcePeriodsIn(std::string_view source, std::string_view id,
                                                                int lastYear);

/// The same from the "tzdata.zi" of the zone folder, read once in a process; empty when there is none.
std::vector<SourcePeriod> SourcePeriodsOf(std::string_view id, int lastYear);

}  // namespace vemo
