// Base64 in the standard alphabet, with padding.
#pragma once

#include "platform/text/text.h"

namespace vemo {

/// The bytes that one line of 76 characters holds.
inline constexpr std::size_t kBase64LineBytes = 57;

/// With `lineBreaks`, CR LF stands between the lines, and never after the last.
std::string Base64Encode(std::string_view bytes, bool lineBreaks = false);

/// The same into the caller's buffer of `Base64Length` characters; `Char` is `char` or `char16_t`. Answers the end.
std::size_t Base64Length(std::size_t byteCount, bool lineBreaks) noexcept;
template <class Char>
Char* Base64Encode(std::string_view bytes, bool lineBreaks, Char* out) noexcept;

/// Never fails: the text ends at a zero unit, and whatever is not of the alphabet is skipped, padding too.
std::string Base64Decode(StringView text);

/// The same into the caller's buffer of `Base64DecodedSize` bytes.
std::size_t Base64DecodedSize(StringView text) noexcept;
void Base64Decode(StringView text, char* out) noexcept;

}  // namespace vemo
