// URLs as text. A decision about whom to trust uses platform/http/url.h instead.
#pragma once

#include <optional>

#include "platform/text/text.h"

namespace vemo {

/// The longest URL that every server is taken to accept.
inline constexpr std::size_t kLongestUrl = 2084;

constexpr bool IsHttpsProtocol(StringView url) noexcept { return StartsWithNoCase(url, u"https://"); }
constexpr bool IsHttpOrHttpsProtocol(StringView url) noexcept {
    return IsHttpsProtocol(url) || StartsWithNoCase(url, u"http://");
}

String EscapeUrlSpaces(StringView url);

/// The URL itself when either is empty.
String AppendQueryToUrl(StringView url, StringView query);

/// An http URL under https, without a port 80. Empty for any other URL.
String GetHttpsUrl(StringView url);

/// Nothing for a malformed escape.
std::optional<String> UrlDecodeValue(StringView text);

struct PathSplit {
    StringView head;
    StringView last;
};

/// Around the last "/", final ones aside. Both are empty when there is none.
PathSplit SplitLastPathSegment(StringView path) noexcept;

}  // namespace vemo
