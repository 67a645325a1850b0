#pragma once

#include "hubkit/string_table.h"

namespace vemo {

inline constexpr double kRadiansPerDegree = 0.017453292519943295;
inline constexpr double kDegreesPerRadian = 57.29577951308232;

/// The signs of degrees, minutes and seconds, from the string table.
struct AngleMarks {
    char16_t degree = static_cast<char16_t>(AsLong(LoadString(StringId::DegreeSignCode)));
    char16_t minute = LoadString(StringId::MinuteSign).front();
    char16_t second = LoadString(StringId::SecondSign).front();
};

}  // namespace vemo
