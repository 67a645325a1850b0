// Writing component categories, through the standard categories manager.
#pragma once

#include "platform/text/text.h"

namespace vemo {

/// The description is in English and is cut to 127 characters.
HRESULT RegisterComponentCategory(REFGUID category, StringView description) noexcept;

HRESULT RegisterClassImplCategory(REFCLSID clsid, REFGUID category) noexcept;
HRESULT UnregisterClassImplCategory(REFCLSID clsid, REFGUID category) noexcept;

}  // namespace vemo
