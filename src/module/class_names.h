// The programmatic identifiers of the library's own classes, known without the registry.
#pragma once

#include <optional>

#include "platform/text/text.h"

namespace vemo {

inline constexpr StringView kProgIdPrefix = u"vemoSystem.";
inline constexpr StringView kProgIdVersion = u".1";

/// The name that the object map has for a class, or null. The server sets it as the library is loaded.
inline const char16_t* (*RegisteredNameOf)(REFCLSID clsid) noexcept = nullptr;

/// The versioned identifier that registration gives, or would give, a class of this library.
inline std::optional<String> OwnProgId(REFCLSID clsid) {
    const char16_t* name = RegisteredNameOf ? RegisteredNameOf(clsid) : nullptr;
    return name ? std::optional(String(kProgIdPrefix).append(name).append(kProgIdVersion)) : std::nullopt;
}

}  // namespace vemo
