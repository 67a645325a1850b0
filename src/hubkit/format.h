#pragma once

#include <fmt/format.h>

#include "platform/text/text.h"

namespace vemo {
namespace detail {

template <class T>
decltype(auto) Narrowed(const T& argument) {
    if constexpr (std::is_convertible_v<const T&, StringView>) {
        return ToUtf8(argument);
    } else {
        return argument;
    }
}

}  // namespace detail

/// {fmt} with a UTF-16 result, free of the process locale: `Format("{}:{:02}", name, minutes)`. Arguments may be
/// UTF-16 texts, whose lone surrogates become U+FFFD.
template <class... Arguments>
String Format(fmt::format_string<decltype(detail::Narrowed(std::declval<Arguments>()))...> pattern,
              const Arguments&... arguments) {
    return ToUtf16(fmt::format(pattern, detail::Narrowed(arguments)...));
}

}  // namespace vemo
