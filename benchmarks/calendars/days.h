// What the benchmarks of dates share: days since 1970, spread over seventy years.
#pragma once

#include "harness/harness.h"

namespace vemo::bench {

inline constexpr double kMillisecondsPerDay = 86'400'000;

/// Calls `use` with days since 1970 that are spread over seventy years, each at another time of day.
template <class Use>
Side OverDays(int count, Use use) {
    return {[=] {
                for (int i = 0; i < count; ++i) use(i * 7919 % 25'000 + i % 1000 / 1000.0);
            },
            static_cast<double>(count)};
}

}  // namespace vemo::bench
