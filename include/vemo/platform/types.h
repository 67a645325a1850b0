// The plain types of the binary contract. Widths are those of Windows: LONG has 32 bits and a character 16.
#pragma once

#include <cstddef>
#include <cstdint>

/// Ends the declaration of a platform function: libvemoPlatform.so exports it as `vemo_<name>` with the C calling
/// convention. The prefix keeps other modules that bring their own `SysAllocString` from binding to ours.
#define VEMO_PLATFORM_FUNCTION(name) asm("vemo_" #name) __attribute__((visibility("default")))

namespace vemo {

using BYTE = std::uint8_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using LARGE_INTEGER = std::int64_t;
using ULARGE_INTEGER = std::uint64_t;

/// Zero is false, anything else true.
using BOOL = std::int32_t;

using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;
constexpr VARIANT_BOOL ToVariantBool(bool value) noexcept { return value ? VARIANT_TRUE : VARIANT_FALSE; }

/// UTF-16 text that follows its 32-bit byte count and ends with a zero unit. Null stands for the empty text.
using BSTR = char16_t*;

/// Days since 1899-12-30. The fraction is the time of day and counts forward also when the date is negative.
using DATE = double;

using LCID = std::uint32_t;
inline constexpr LCID LOCALE_INVARIANT = 0x007F;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_ENGLISH_US = 0x0409;

/// 100-nanosecond intervals since 1601-01-01.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;  ///< 0 is Sunday.
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

}  // namespace vemo
