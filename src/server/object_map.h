// The table of the classes that hosts can ask for.
#pragma once

#include <span>

#include "vemo/platform/unknown.h"

namespace vemo {

struct ObjectMapEntry {
    CLSID clsid;
    const char16_t* name;  ///< What follows the prefix in the programmatic identifier.
    IClassFactory* factory;
    const CATID* category;  ///< A component category that the class implements, or null.
};

/// In the order of registration.
std::span<const ObjectMapEntry> ObjectMap() noexcept;

/// Null for a class of another module.
const ObjectMapEntry* FindClass(REFCLSID clsid) noexcept;

}  // namespace vemo
