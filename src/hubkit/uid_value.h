// Between a GUID and the `UID` object in which interfaces pass it.
#pragma once

#include "vemo/module.h"

namespace vemo {

/// The GUID that a `UID` holds. E_POINTER for null, E_INVALIDARG for any other object.
HRESULT GuidOf(IUnknown* uid, GUID& guid) noexcept;

/// A new `UID` that holds `guid`.
HRESULT CreateUid(REFGUID guid, IUID** uid) noexcept;

}  // namespace vemo
