// The transport's registry key. docs/settings.md lists its values.
#pragma once

#include "platform/registry/reg_key.h"

namespace vemo {

inline constexpr StringView kInternetSettingsKey = u"Software\\VEMO\\Quillmere\\Internet Settings";

inline constexpr HRESULT E_SETTING_NOT_FOUND = ResultCode(0x80070000 | ERROR_FILE_NOT_FOUND);
inline constexpr HRESULT E_SETTING_NOT_WRITTEN = ResultCode(0x80070000 | ERROR_REGISTRY_IO_FAILED);

/// A number of the current user's key.
inline DWORD ReadInternetSetting(StringView name, DWORD otherwise) {
    return RegKey::Open(HKEY_CURRENT_USER, kInternetSettingsKey).ReadDword(name).value_or(otherwise);
}

/// In seconds, and above 0.
inline LONG DefaultHttpTimeout() {
    constexpr LONG kUsualSeconds = 60;
    const auto seconds = static_cast<LONG>(ReadInternetSetting(u"HttpTimeout", 0));
    return seconds > 0 ? seconds : kUsualSeconds;
}

}  // namespace vemo
