// URLs as the sender reads them, so that no check can see another host than the one that is contacted.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/service.h"

namespace vemo::http {

struct Origin {
    std::string scheme;  ///< In lower case, like the host.
    std::string host;
    std::string port;  ///< The scheme's own when the URL names none.

    friend bool operator==(const Origin&, const Origin&) = default;
};

struct Url {
    Origin origin;
    std::string path;  ///< Without dot segments.
};

VEMO_PLATFORM_SERVICE std::optional<Url> ParseUrl(const std::string& text);

/// Whether both have one origin, and the path of `url` is that of `base` or lies below it.
VEMO_PLATFORM_SERVICE bool UrlMatches(const std::string& url, const std::string& base);

/// Whether `UrlMatches` takes the same URLs for both bases. Texts that are no URL are the same only when equal.
VEMO_PLATFORM_SERVICE bool IsSameUrlBase(const std::string& one, const std::string& other);

/// Whether `url` lies in the protection space of `own` (RFC 9110 11.5): the same scheme, host and port.
VEMO_PLATFORM_SERVICE bool IsSameOrigin(const std::string& url, const std::string& own);

/// A date in any of the forms that headers use.
VEMO_PLATFORM_SERVICE std::optional<std::chrono::sys_seconds> ParseDate(const std::string& text) noexcept;

/// Adds "name=value" to the query, or removes each occurrence of it, however it is escaped. Both drop the fragment.
std::string WithParameter(std::string_view url, std::string_view parameter);
std::string WithoutParameter(std::string_view url, std::string_view parameter);

/// Escapes the spaces and the bytes beyond ASCII in path and query, and any zero byte.
std::string EscapeForSending(std::string_view url);

}  // namespace vemo::http
