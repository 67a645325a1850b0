// How libvemoSystem.so and the platform find each other's classes.
#pragma once

#include <string>

#include "platform/service.h"
#include "vemo/platform/unknown.h"

namespace vemo {

/// Creates an object, or answers CLASS_E_CLASSNOTAVAILABLE.
using ClassSource = HRESULT (*)(REFCLSID clsid, IUnknown* outer, REFIID iid, void** out) noexcept;

/// The library names its classes when it is loaded and passes null when it is unloaded. `CoCreateInstance` then
/// reaches them with no lock, no registry access and no hold on the library.
VEMO_PLATFORM_SERVICE void SetLibraryClasses(ClassSource source) noexcept;

/// A new object for `CLSID_StdComponentCategoriesMgr`.
HRESULT CreateCategoryRegistrar(REFIID iid, void** out);

}  // namespace vemo
