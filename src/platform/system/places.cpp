/*
 * Asks the dynamic linker which module holds a given address, and derives the library folder from
 * one of its own functions. That folder is worked out once, as the module loads. The home folder
 * is read from the environment at each call.
 */
#include "platform/system/places.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace vemo {
namespace {

std::string Variable(const char* name) {
    const char* value = secure_getenv(name);
    return value ? value : "";
}

// A module loaded by a relative path must be located before the host changes its current folder.
[[gnu::constructor]] void LocateLibraries() { LibraryFolder(); }

}  // namespace

std::string ModulePathOf(const void* address) {
    Dl_info module{};
    if (!dladdr(address, &module) || !module.dli_fname) return {};
    std::error_code error;
    return std::filesystem::absolute(module.dli_fname, error).lexically_normal();
}

std::string LibraryFolder() {
    // Never freed, so that code running during static destruction can still read it.
    static const std::string& folder =
        *new std::string(std::filesystem::path(ModulePathOf(reinterpret_cast<void*>(&Variable))).parent_path());
    return folder;
}

std::string HomeFolder() {
    if (std::string home = Variable("VEMO_HOME"); !home.empty()) return home;
    if (const std::string state = Variable("XDG_STATE_HOME"); state.starts_with('/')) return state + "/vemo";
    const std::string user = Variable("HOME");
    return user.empty() ? user : user + "/.local/state/vemo";
}

bool CreateHomeFolder() {
    // Without its trailing slash, "/a/b/" has the parent "/a" rather than "/a/b". Otherwise
    // create_directories would make the home folder itself, with default permissions, and mkdir
    // would only find it there.
    std::string home = HomeFolder();
    while (home.size() > 1 && home.ends_with('/')) home.pop_back();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(home).parent_path(), error);
    return ::mkdir(home.c_str(), S_IRWXU) == 0 || errno == EEXIST;
}

}  // namespace vemo
