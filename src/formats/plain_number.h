// Numbers as C's printf writes them: the binary value is rounded, and no locale is asked.
#pragma once

#include "platform/text/text.h"

namespace vemo {

/// A width or a count of decimals may come from a damaged document. Above this limit it counts as lack of memory.
inline constexpr LONG kLongestNumberText = 1 << 20;

/// "%.*f" and "%.*e", for decimals that are not negative.
String FixedText(double value, LONG decimals, char16_t point = u'.');
String ExponentText(double value, LONG decimals, char16_t point = u'.');

/// Whether the value is a whole number that fits 32 bits.
bool IsWholeNumber(double value) noexcept;

}  // namespace vemo
