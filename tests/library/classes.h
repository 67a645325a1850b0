// Every class of the library, as a host knows it.
#pragma once

#include <span>

#include "vemo/platform/com_ptr.h"
#include "vemo/platform/error_info.h"

namespace vemo::test {

struct ClassRow {
    const char* name;
    CLSID clsid;
    bool isSingleton;
    std::span<const IID> interfaces;  ///< Besides `IUnknown` and `IClassID`.
};

/// In the order of registration.
extern const std::span<const ClassRow> kClasses;

/// A new object, filled in as far as it must be to have a stored form.
ComPtr<IUnknown> CreateSample(REFCLSID clsid);

/// Creates a sample and puts it through what it can do of cloning, XML and number texts. False when that fails.
bool UseSample(REFCLSID clsid);

}  // namespace vemo::test
