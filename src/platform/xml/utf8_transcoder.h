// The reading of UTF-8 that is known to be valid, for the scanner.
#pragma once

#include "platform/text/text.h"

namespace vemo {

/// The name under which the scanner finds it. The bytes must be valid UTF-8 without a mark; a run of them that ends
/// inside a character is decoded up to that character. No document can name it, since no declaration may hold a
/// control character or a space, and so none that is not known to be valid reaches it.
inline constexpr StringView kValidUtf8Encoding = u"\x01VALID UTF-8";

/// Makes it known to the scanner: once, after Xerces-C has started and before any parse.
void AddValidUtf8Encoding();

}  // namespace vemo
