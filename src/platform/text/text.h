// UTF-16 text: conversion to and from UTF-8, and the C run time's text functions without its locale.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/service.h"
#include "vemo/platform/guid.h"

namespace vemo {

using String = std::u16string;
using StringView = std::u16string_view;

/// No conversion fails: a lone surrogate or an ill-formed sequence becomes U+FFFD.
VEMO_PLATFORM_SERVICE std::string ToUtf8(StringView text);
VEMO_PLATFORM_SERVICE String ToUtf16(std::string_view text);
VEMO_PLATFORM_SERVICE bool IsValidUtf8(std::string_view text) noexcept;

/// The same into the caller's buffer, which needs 3 bytes for each unit, or a unit for each byte. They answer the end.
VEMO_PLATFORM_SERVICE char* EncodeUtf8(StringView text, char* out) noexcept;
VEMO_PLATFORM_SERVICE char16_t* DecodeUtf8(std::string_view text, char16_t* out) noexcept;

/// Appends a code point as one unit or as a surrogate pair. A lone surrogate is kept.
inline void AppendCodePoint(String& text, char32_t c) {
    if (c > 0xFFFF) text += static_cast<char16_t>(0xD7C0 + (c >> 10));
    text += static_cast<char16_t>(c > 0xFFFF ? 0xDC00 | (c & 0x3FF) : c);
}

/// The registry form of an identifier.
VEMO_PLATFORM_SERVICE String GuidText(REFGUID guid);

constexpr bool IsDigit(char32_t c) noexcept { return c >= u'0' && c <= u'9'; }
constexpr bool IsAsciiLetter(char32_t c) noexcept { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; }
constexpr bool IsAsciiSpace(char32_t c) noexcept { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
constexpr bool IsSurrogate(char16_t c) noexcept { return (c & 0xF800) == 0xD800; }
constexpr bool IsHighSurrogate(char16_t c) noexcept { return (c & 0xFC00) == 0xD800; }
constexpr bool IsLowSurrogate(char16_t c) noexcept { return (c & 0xFC00) == 0xDC00; }

/// Case means the case of A to Z, here and in every `NoCase` function.
constexpr char16_t ToLower(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c; }
constexpr char16_t ToUpper(char16_t c) noexcept { return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c; }
VEMO_PLATFORM_SERVICE String MakeLower(StringView text);
VEMO_PLATFORM_SERVICE String MakeUpper(StringView text);

constexpr bool EqualsNoCase(StringView a, StringView b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](auto x, auto y) { return ToLower(x) == ToLower(y); });
}

constexpr bool StartsWithNoCase(StringView text, StringView start) noexcept {
    return EqualsNoCase(text.substr(0, start.size()), start);
}

/// `StringView::npos` when absent.
VEMO_PLATFORM_SERVICE std::size_t FindNoCase(StringView text, StringView wanted, std::size_t from = 0) noexcept;

/// Without ASCII white space at the start, at the end, or at both.
constexpr StringView TrimLeft(StringView text) noexcept {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    return text;
}
constexpr StringView TrimRight(StringView text) noexcept {
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}
constexpr StringView Trim(StringView text) noexcept { return TrimRight(TrimLeft(text)); }

/// Removes the first unit of the text if it is the wanted one.
constexpr bool Take(StringView& text, char16_t wanted) noexcept {
    if (!text.starts_with(wanted)) return false;
    text.remove_prefix(1);
    return true;
}

/// Letters of either case count from 10. -1 for what is no digit of the base.
constexpr int DigitValue(char16_t c, int base) noexcept {
    const int value = IsDigit(c) ? c - u'0' : IsAsciiLetter(c) ? ToLower(c) - u'a' + 10 : base;
    return value < base ? value : -1;
}

/// The number at the start of a text, after white space and a sign, as `atoi` and `atof` read it: 0 when there is
/// none, and the nearest value when it is out of range. The decimal separator is ".".
VEMO_PLATFORM_SERVICE LONG AsLong(StringView text) noexcept;
VEMO_PLATFORM_SERVICE LONGLONG AsInt64(StringView text) noexcept;
VEMO_PLATFORM_SERVICE double AsDouble(StringView text);

}  // namespace vemo
