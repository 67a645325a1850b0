// The installation that the library belongs to, and the settings that it keeps in the registry.
#pragma once

#include "platform/registry/reg_key.h"

namespace vemo {

namespace VEMOSxS {

/// The folder above the libraries, without a final separator. It follows the installation when that is moved.
/// `$VEMO_INSTALL_DIR` names another.
String GetCurrentInstallDir();

}  // namespace VEMOSxS

/// Opens a key. Settings below "SOFTWARE\VEMO" that the machine's hive lacks are looked for in the user's.
/// Installations side by side share their settings, so the path itself is used as it stands.
RegKey OpenVersionedRegKey(HKEY root, StringView path);

}  // namespace vemo
