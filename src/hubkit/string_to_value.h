#pragma once

#include "platform/text/text.h"

namespace vemo {

/// Reads the number at the start of a text that was written for people; 0 when there is none.
///
/// Blanks, direction marks and currency signs around the number are skipped, and so is its grouping. It is negative
/// when a minus, or `negative`, stands before or after it. Reading stops at any other text: "12.5E" is 12.5. A
/// `decimal` or `group` of 0 stands for the separator of the user's locale. Exponent notation may also have the
/// runtime's decimal point.
double StringToValue(StringView text, char16_t decimal = 0, char16_t negative = 0, char16_t group = 0);

}  // namespace vemo
