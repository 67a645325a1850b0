// The cipher of stored passwords: a byte array that only the same user can read back.
#pragma once

#include <span>

#include "platform/text/text.h"
#include "vemo/platform/variant.h"

namespace vemo::Encrypt {

/// `cipher` is taken to be uninitialised. E_FAIL when the user's key can be neither read nor made.
HRESULT EncryptString(StringView text, VARIANT* cipher);

/// E_FAIL for anything but an intact cipher of this user; `text` then stays as it was.
HRESULT DecryptString(const VARIANT& cipher, String& text);
HRESULT DecryptString(std::span<const BYTE> cipher, String& text);

}  // namespace vemo::Encrypt
