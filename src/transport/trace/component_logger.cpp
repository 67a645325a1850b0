#include "transport/trace/component_logger.h"

#include <fmt/chrono.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/system/file.h"
#include "platform/system/places.h"
#include "platform/system/seams.h"

namespace vemo::ComponentLogger {
namespace {

constexpr int kOpenAttempts = 8;
constexpr std::chrono::microseconds kOpenPause{100};

std::mutex s_logLock;
std::optional<std::string> s_logPath;  ///< Empty when there is no log.

/// Another user's switch file counts as absent: it would choose where this process appends.
std::string PathFromSwitchFile() {
    const std::string home = HomeFolder();
    const std::string switchPath = home + "/enable_log.txt";
    struct stat status {};
    if (home.empty() || stat(switchPath.c_str(), &status) != 0 || (status.st_uid != geteuid() && status.st_uid != 0))
        return {};

    std::string path(PATH_MAX, '\0');
    File file;
    const bool opened = S_ISREG(status.st_mode) && file.Open(ToUtf16(switchPath), File::Mode::Read);
    path.resize(opened ? file.Read(path.data(), path.size()).value_or(0) : 0);
    path.erase(path.find_last_not_of("\r\n") + 1);
    return path.empty() ? home + "/ziveda_log.log" : path;
}

/// The caller holds the lock.
const std::string& Configure() {
    if (s_logPath) return *s_logPath;
    const char* const variable = std::getenv("ZIVEDA_LOG_FILE");
    const std::string_view named = variable ? variable : "";
    std::filesystem::path path = !named.empty() && named.size() < PATH_MAX ? std::string(named) : PathFromSwitchFile();
    if (!path.empty())
        path.replace_filename(fmt::format("{}_{}{}", path.stem().native(), getpid(), path.extension().native()));
    return s_logPath.emplace(path.native());
}

}  // namespace

bool IsEnabled() {
    const std::scoped_lock lock(s_logLock);
    return !Configure().empty();
}

void Write(std::string_view text) {
    const std::scoped_lock lock(s_logLock);
    const std::string& path = Configure();
    if (path.empty()) return;
    const std::string line = fmt::format("[{:%Y-%m-%d %H:%M:%S}][MessageConnection]: {}\n",
                                         fmt::localtime(std::chrono::system_clock::to_time_t(Now())), text);

    // Opened for each line, so that the file can be removed at any time.
    const String utf16Path = ToUtf16(path);
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (File file; file.Open(utf16Path, File::Mode::AppendPrivate)) {
            file.WriteAll(line);
            return;
        }
        std::this_thread::sleep_for(kOpenPause);
    }
}

}  // namespace vemo::ComponentLogger
