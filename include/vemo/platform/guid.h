// Identifiers of classes, interfaces and categories.
#pragma once

#include <optional>
#include <string_view>

#include "vemo/platform/result.h"

namespace vemo {

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    friend constexpr bool operator==(const GUID& a, const GUID& b) noexcept {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        return __builtin_bit_cast(std::uint64_t, a.Data4) == __builtin_bit_cast(std::uint64_t, b.Data4);
    }
};

using IID = GUID;
using CLSID = GUID;
using CATID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{};

/// Reads the registry form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", with digits of either case.
template <class Char>
constexpr std::optional<GUID> ParseGuid(std::basic_string_view<Char> text) noexcept {
    constexpr std::string_view kShape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (text.size() != kShape.size()) return std::nullopt;

    std::uint64_t halves[2]{};
    for (std::size_t i = 0, digits = 0; i < kShape.size(); ++i) {
        const int c = std::char_traits<Char>::to_int_type(text[i]);
        const int letter = c | 0x20;
        if (kShape[i] != 'X') {
            if (c != kShape[i]) return std::nullopt;
            continue;
        }
        const int digit = c >= '0' && c <= '9' ? c - '0' : letter >= 'a' && letter <= 'f' ? letter - 'a' + 10 : -1;
        if (digit < 0) return std::nullopt;
        std::uint64_t& half = halves[digits++ / 16];
        half = half << 4 | static_cast<unsigned>(digit);
    }

    GUID guid{std::uint32_t(halves[0] >> 32), std::uint16_t(halves[0] >> 16), std::uint16_t(halves[0]), {}};
    for (int i = 0; i < 8; ++i) guid.Data4[i] = std::uint8_t(halves[1] >> (56 - 8 * i));
    return guid;
}

/// An identifier in its registry form; a malformed one does not compile.
consteval GUID operator""_guid(const char* text, std::size_t length) {
    return ParseGuid(std::string_view(text, length)).value();
}

/// Makes a random (version 4) identifier.
HRESULT CoCreateGuid(GUID* guid) noexcept VEMO_PLATFORM_FUNCTION(CoCreateGuid);

/// Writes the registry form in upper case. Answers 39, the characters written with the final zero, or 0 without room.
INT StringFromGUID2(REFGUID guid, char16_t* buffer, INT capacity) noexcept VEMO_PLATFORM_FUNCTION(StringFromGUID2);

}  // namespace vemo
