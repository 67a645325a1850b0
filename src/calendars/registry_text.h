// Registry values as text, whatever their type.
#pragma once

#include "platform/registry/reg_key.h"

namespace vemo::DateTimeSupport {

/// Below HKEY_CURRENT_USER: the user's regional settings.
inline constexpr StringView kInternationalKey = u"Control Panel\\International";

/// A text, with each %VARIABLE% replaced where the type asks for that, or a number in decimal. Empty for any other
/// type and for a value that is missing.
String ReadRegistryValueString(const RegKey& key, StringView name);

}  // namespace vemo::DateTimeSupport
