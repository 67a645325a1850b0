// The registry: settings and registrations, kept in one file of $VEMO_HOME that all of a user's processes share.
//
// Paths are separated by backslashes; names compare without the case of A to Z and enumerate in sorted order. Options,
// access rights and reserved arguments are not used. Reading never creates a file.
#pragma once

#include "vemo/platform/types.h"

namespace vemo {

using HKEY = struct RegistryKeyHandle*;
#define VEMO_PREDEFINED_KEY(number) reinterpret_cast<::vemo::HKEY>(std::intptr_t{INT32_MIN} + (number))
#define HKEY_CLASSES_ROOT VEMO_PREDEFINED_KEY(0)
#define HKEY_CURRENT_USER VEMO_PREDEFINED_KEY(1)
#define HKEY_LOCAL_MACHINE VEMO_PREDEFINED_KEY(2)

using LSTATUS = LONG;
inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_OUTOFMEMORY = 14;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
inline constexpr LSTATUS ERROR_REGISTRY_IO_FAILED = 1016;

inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LSTATUS RegOpenKeyExW(HKEY parent, const char16_t* path, DWORD options, DWORD access, HKEY* key) noexcept
    VEMO_PLATFORM_FUNCTION(RegOpenKeyExW);

/// Opens a key, creating it and the keys above it as needed. `disposition` is optional.
LSTATUS RegCreateKeyExW(HKEY parent, const char16_t* path, DWORD reserved, char16_t* keyClass, DWORD options,
                        DWORD access, void* security, HKEY* key, DWORD* disposition) noexcept
    VEMO_PLATFORM_FUNCTION(RegCreateKeyExW);

LSTATUS RegCloseKey(HKEY key) noexcept VEMO_PLATFORM_FUNCTION(RegCloseKey);

/// Deletes a key with its values. ERROR_ACCESS_DENIED while it has subkeys.
LSTATUS RegDeleteKeyW(HKEY parent, const char16_t* path) noexcept VEMO_PLATFORM_FUNCTION(RegDeleteKeyW);

/// A null or empty `name` is the key's default value.
LSTATUS RegSetValueExW(HKEY key, const char16_t* name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD size) noexcept VEMO_PLATFORM_FUNCTION(RegSetValueExW);

/// `size` is the room in bytes on entry and the value's size on return, also with ERROR_MORE_DATA or a null `data`.
LSTATUS RegQueryValueExW(HKEY key, const char16_t* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size) noexcept
    VEMO_PLATFORM_FUNCTION(RegQueryValueExW);

/// The name of a subkey, from the list as it was when index 0 was asked for. `length` is the room in characters on
/// entry and the name's length on return. ERROR_NO_MORE_ITEMS after the last.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* length, DWORD* reserved, char16_t* keyClass,
                      DWORD* keyClassLength, FILETIME* written) noexcept VEMO_PLATFORM_FUNCTION(RegEnumKeyExW);

}  // namespace vemo
