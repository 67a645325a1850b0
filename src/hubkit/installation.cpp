#include "hubkit/installation.h"

#include <cstdlib>

#include "platform/system/places.h"

namespace vemo {

String VEMOSxS::GetCurrentInstallDir() {
    if (const char* chosen = std::getenv("VEMO_INSTALL_DIR"); chosen && *chosen) return ToUtf16(chosen);
    const std::string libraries = LibraryFolder();
    return ToUtf16(libraries.substr(0, libraries.rfind('/')));
}

RegKey OpenVersionedRegKey(HKEY root, StringView path) {
    RegKey key = RegKey::Open(root, path);
    const bool isOurs = StartsWithNoCase(path.substr(path.starts_with(u'\\') ? 1 : 0), u"SOFTWARE\\VEMO\\");
    return !key && isOurs && root == HKEY_LOCAL_MACHINE ? RegKey::Open(HKEY_CURRENT_USER, path) : key;
}

}  // namespace vemo
