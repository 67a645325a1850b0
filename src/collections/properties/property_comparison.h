#pragma once

#include "collections/properties/property_list.h"
#include "vemo/collections.h"

namespace vemo {

enum class StringCase { kCounts, kIgnored };

/// S_OK when `theirs` has the same names with equal values, S_FALSE when it differs, or why that cannot be told.
HRESULT CompareProperties(const PropertyList& ours, IPropertySet& theirs, StringCase stringCase) noexcept;

}  // namespace vemo
