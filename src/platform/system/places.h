// Where the installation and the user's state lie. Paths are UTF-8.
#pragma once

#include <string>

#include "platform/service.h"

namespace vemo {

/// The absolute path of the loaded module that holds `address`.
VEMO_PLATFORM_SERVICE std::string ModulePathOf(const void* address);

/// The folder of the libraries: "lib" of the installation.
VEMO_PLATFORM_SERVICE std::string LibraryFolder();

/// The module of a script engine, such as "JScript".
inline std::string EnginePath(const char* language) { return LibraryFolder() + "/vemo/libvemo" + language + ".so"; }

/// `$VEMO_HOME`, by default "vemo" in the XDG state folder. Empty when the user has neither. It need not exist.
VEMO_PLATFORM_SERVICE std::string HomeFolder();

/// Makes that folder, for its owner alone, unless it exists.
VEMO_PLATFORM_SERVICE bool CreateHomeFolder();

}  // namespace vemo
