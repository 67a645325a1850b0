// A host that loads libvemoSystem.so at run time, registers it in a private home and shows each area at work.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "tour.h"

namespace tour {
namespace {

// The six trailing X characters are a pattern that mkdtemp overwrites in place, so ScratchFile
// gives usable paths only after main has called it.
std::string scratch = std::filesystem::temp_directory_path() / "vemo-tour-XXXXXX";

// Chapters register from constructors of globals in several source files, whose order of
// initialization is not fixed. A local static exists from the first call on, whichever comes
// first. The map sorts by number, and a repeated number replaces the earlier chapter.
auto& Chapters() {
    static std::map<int, std::pair<const char*, void (*)()>> chapters;
    return chapters;
}

HRESULT CallEntryPoint(void* library, const char* name) {
    return reinterpret_cast<HRESULT (*)()>(dlsym(library, name))();
}

}  // namespace

Chapter::Chapter(int number, const char* title, void (*show)()) { Chapters()[number] = {title, show}; }

void Check(HRESULT result) {
    if (SUCCEEDED(result)) return;
    std::fprintf(stderr, "A call failed with 0x%08X.\n", static_cast<unsigned>(result));
    // A normal exit still runs the handler that main registers to remove the scratch folder.
    std::exit(EXIT_FAILURE);
}

void Show(std::string_view label, std::string_view value) {
    std::printf("  %-28s%s\n", std::string(label).c_str(), std::string(value).c_str());
}

void Show(std::string_view label, std::u16string_view value) { Show(label, Utf8Text(value)); }

std::string ScratchFile(std::string_view name) { return scratch + '/' + std::string(name); }

// A path given in UTF-8 converts to UTF-16 without the process's locale.
BString ToBString(std::string_view utf8) {
    return BString(std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).u16string());
}

}  // namespace tour

int main(int argc, char** argv) {
    using namespace tour;
    void* library = argc == 2 ? dlopen(argv[1], RTLD_NOW) : nullptr;
    if (!library || !mkdtemp(scratch.data())) {
        std::fprintf(stderr, "usage: tour PATH/libvemoSystem.so\n");
        return EXIT_FAILURE;
    }
    std::atexit([] { std::filesystem::remove_all(scratch); });
    // Set before registration, so that the library finds the private home when it registers.
    setenv("VEMO_HOME", ScratchFile("home").c_str(), 1);
    Check(CallEntryPoint(library, "vemoDllRegisterServer"));

    for (const auto& [number, chapter] : Chapters()) {
        std::printf("%s\n", chapter.first);
        chapter.second();
    }

    // The chapters' local objects are gone by now, so a reference still held shows up here, and
    // the library is then not closed.
    const bool idle = CallEntryPoint(library, "DllCanUnloadNow") == S_OK;
    std::puts(idle ? "Every object is released; the library can be unloaded." : "Objects are still alive.");
    return idle && dlclose(library) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
