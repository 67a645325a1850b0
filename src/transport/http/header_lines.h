// Header lines, "Name: value", and blocks of them. Names compare without case.
#pragma once

#include <optional>
#include <vector>

#include "platform/text/text.h"
#include "vemo/transport.h"

namespace vemo {

constexpr StringView HeaderName(StringView line) noexcept { return Trim(line.substr(0, line.find(u':'))); }
constexpr StringView HeaderValue(StringView line) noexcept { return Trim(line.substr(line.find(u':') + 1)); }

/// Whether the header's value must reach neither a log nor another origin.
bool IsSecretHeader(StringView name) noexcept;

/// The line without one final CR LF. Nothing when it still holds CR, LF or NUL, and so could add a header.
std::optional<StringView> CheckHeaderLine(StringView line) noexcept;

/// The value of the first header of that name in a raw block; empty when there is none.
StringView FindHeader(StringView block, StringView name) noexcept;

/// When an answer expires, in UTC, or 0. `maxAge` becomes its max-age in seconds, or -1.
DATE ExtractExpiryDateTime(StringView block, LONG& maxAge);

HRESULT GetHeaderLines(IHttpRequest& request, std::vector<BString>& lines);

}  // namespace vemo
