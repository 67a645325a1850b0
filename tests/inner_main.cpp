// The main function of a program that tests the inner logic of an area, linked with that area alone. It fails when
// libvemoSystem.so has been loaded all the same, since its copy of the area would then run beside the program's own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

/// Each test has a private $VEMO_HOME, the "C" locale and UTC.
class Isolation final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        m_folder = std::filesystem::temp_directory_path() / "vemo-test-XXXXXX";
        if (!mkdtemp(m_folder.data())) std::abort();
        setenv("VEMO_HOME", (m_folder + "/home").c_str(), 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TZ", "UTC", 1);
    }

    void OnTestEnd(const testing::TestInfo&) override {
        EXPECT_EQ(dlopen("libvemoSystem.so.1", RTLD_LAZY | RTLD_NOLOAD), nullptr) << "the library has been loaded";
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string m_folder;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new Isolation);
    return RUN_ALL_TESTS();
}
