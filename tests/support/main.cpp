#include <cstdlib>
#include <filesystem>

#include "support/testing.h"
#include "vemo/platform/error_info.h"
#include "vemo/server.h"

// ICU is not built with the sanitizer, which so sees it copy its shared tables but not the atomics that publish them.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions() {
    return "race:libicuuc.so\nrace:libicui18n.so\n";
}

namespace vemo::test {
namespace {

std::string scratchFolder;

/// Gives each test the same clean surroundings, and checks what it leaves.
class Isolation final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        scratchFolder = std::filesystem::temp_directory_path() / "vemo-test-XXXXXX";
        if (!mkdtemp(scratchFolder.data())) std::abort();
        setenv("VEMO_HOME", ScratchPath("home").c_str(), 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TZ", "UTC", 1);
    }

    void OnTestEnd(const testing::TestInfo&) override {
        SetErrorInfo(0, nullptr);
        EXPECT_RESULT(DllCanUnloadNow(), S_OK) << "objects of the library are still alive";
        std::error_code ignored;
        std::filesystem::remove_all(scratchFolder, ignored);
    }
};

}  // namespace

std::string ScratchPath(std::string_view name) {
    return name.empty() ? scratchFolder : scratchFolder + '/' + std::string(name);
}

}  // namespace vemo::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The child process of a death test hears of no test's start, and goes on in its parent's folder.
    if (const char* home = std::getenv("VEMO_HOME"))
        vemo::test::scratchFolder = std::filesystem::path(home).parent_path();
    testing::UnitTest::GetInstance()->listeners().Append(new vemo::test::Isolation);
    return RUN_ALL_TESTS();
}
