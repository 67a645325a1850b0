#pragma once

#include <vector>

#include "vemo/compact_value.h"

namespace vemo {

/// Sorts by `operator<`, made a strict order: NaNs come last within their kind, and texts that agree up to a zero byte
/// go by the rest. Throws `std::bad_alloc`, and has then changed nothing.
void SortValues(std::vector<ZELB::Value>& values);

}  // namespace vemo
