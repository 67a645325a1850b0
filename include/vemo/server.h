// The entry points of libvemoSystem.so: all that it exports.
#pragma once

#include "vemo/platform/guid.h"

namespace vemo {
extern "C" {
#pragma GCC visibility push(default)

/// The factory of a class. CLASS_E_CLASSNOTAVAILABLE for a class of another module; `out` is then not written.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept;

/// Drops the calling thread's idle singletons, then answers S_OK when no object is alive and no lock is held.
HRESULT DllCanUnloadNow() noexcept;

/// These two do nothing; installers call the next two.
HRESULT DllRegisterServer() noexcept;
HRESULT DllUnregisterServer() noexcept;

/// Write and remove every class's registry entries. Both stop at the first failure and undo nothing.
HRESULT vemoDllRegisterServer() noexcept;
HRESULT vemoDllUnregisterServer() noexcept;

#pragma GCC visibility pop
}
}  // namespace vemo
