/*
 * Reads times, memory use and mapped modules of a process from its text files under /proc.
 * `ReadProcessFile` fetches a file, and `ReadStat` picks out the numbers that times and memory
 * share. A file that cannot be read comes back as empty text, which the callers turn into an empty
 * result. Nothing is cached, so figures from different files may belong to slightly different
 * moments.
 */
#include "platform/process/process_status.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <ranges>

namespace vemo {
namespace {

/// Empty when the file cannot be read.
std::string ReadProcessFile(DWORD process, const char* name) {
    const std::string path = "/proc/" + std::to_string(process) + '/' + name;
    // The "e" closes the descriptor on exec, and `unique_ptr` does not call `fclose` for a null
    // file.
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "re"), std::fclose);
    std::string text;
    // Files in /proc report no useful size, so the text is read in pieces until nothing more
    // comes.
    char chunk[4096];
    while (const std::size_t read = file ? std::fread(chunk, 1, sizeof chunk, file.get()) : 0) text.append(chunk, read);
    return text;
}

/// The fields of the "stat" file that we use. Times are in clock ticks.
struct Stat {
    ULONGLONG minorFaults;
    ULONGLONG majorFaults;
    ULONGLONG userTicks;
    ULONGLONG kernelTicks;
    ULONGLONG startTicks;
};

std::optional<Stat> ReadStat(DWORD process) {
    const std::string text = ReadProcessFile(process, "stat");
    const std::size_t nameEnd = text.rfind(')');  // The name itself may hold blanks and brackets.
    Stat stat{};
    // Matching starts at the bracket that ends the name, the second field. Seven fields are
    // skipped to reach the tenth, minor faults. Then come fields 12, 14, 15 and, after six more,
    // 22, the start.
    constexpr const char* kFields = ") %*s %*s %*s %*s %*s %*s %*s %" SCNu64 " %*s %" SCNu64 " %*s %" SCNu64 " %" SCNu64
                                    " %*s %*s %*s %*s %*s %*s %" SCNu64;
    const bool read =
        nameEnd != std::string::npos && std::sscanf(&text[nameEnd], kFields, &stat.minorFaults, &stat.majorFaults,
                                                    &stat.userTicks, &stat.kernelTicks, &stat.startTicks) == 5;
    return read ? std::optional(stat) : std::nullopt;
}

std::chrono::milliseconds FromTicks(ULONGLONG ticks) {
    // Multiplying first keeps the fraction: at 100 ticks a second, 250 ticks are 2500 ms, where
    // dividing first would give 2000.
    return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

std::chrono::system_clock::time_point BootTime() noexcept {
    timespec up{};
    clock_gettime(CLOCK_BOOTTIME, &up);
    // A process's start is counted from boot, so this turns it into a calendar time. The boot
    // clock also runs while the system is suspended.
    return std::chrono::system_clock::now() - std::chrono::seconds(up.tv_sec) - std::chrono::nanoseconds(up.tv_nsec);
}

}  // namespace

std::optional<ProcessTimes> GetProcessTimes(DWORD process) {
    const auto stat = ReadStat(process);
    if (!stat) return std::nullopt;
    return ProcessTimes{BootTime() + FromTicks(stat->startTicks), FromTicks(stat->kernelTicks),
                        FromTicks(stat->userTicks)};
}

std::optional<ProcessMemory> GetProcessMemory(DWORD process) {
    const auto stat = ReadStat(process);
    const std::string status = ReadProcessFile(process, "status");
    if (!stat || status.empty()) return std::nullopt;

    // The file gives kilobytes: a field of 2048 becomes 2097152. The line break and colon in the
    // name keep it from matching inside another name, and a field that is missing counts as 0.
    const auto bytes = [&](std::string_view field) -> ULONGLONG {
        const std::size_t at = status.find(field);
        return at == std::string::npos ? 0 : std::strtoull(&status[at + field.size()], nullptr, 10) * 1024;
    };
    // Some sandboxes leave the peaks out.
    const ULONGLONG resident = bytes("\nVmRSS:");
    const ULONGLONG committed = bytes("\nVmData:") + bytes("\nVmStk:");
    // A missing peak is 0, so the current size takes its place.
    return ProcessMemory{stat->minorFaults + stat->majorFaults, resident, std::max(resident, bytes("\nVmHWM:")),
                         committed, std::max(committed, bytes("\nVmPeak:"))};
}

std::optional<std::vector<ProcessModule>> GetProcessModules(DWORD process) {
    const std::string maps = ReadProcessFile(process, "maps");
    if (maps.empty()) return std::nullopt;

    std::vector<ProcessModule> files;
    std::vector<std::string> executable;
    for (const auto range : std::views::split(maps, '\n')) {
        const std::string line(range.begin(), range.end());
        // Anonymous memory and entries such as "[heap]" have no path and are skipped, as is the
        // empty piece after the last line break.
        const std::size_t pathStart = line.find('/');
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char access[5];
        if (pathStart == std::string::npos ||
            std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &start, &end, access) != 3)
            continue;

        const std::string path = line.substr(pathStart);
        auto file = std::ranges::find(files, path, &ProcessModule::path);
        // Growing the vector invalidates iterators, so the one that `insert` returns is used from
        // here on.
        if (file == files.end()) file = files.insert(file, {path, start, 0});
        // Lines come in rising order of address, so the first gives the start and later ones
        // extend the size, gaps included: 0x1000-0x3000 and 0x5000-0x6000 give 0x5000.
        file->size = end - file->address;
        if (access[2] == 'x') executable.push_back(path);
    }
    // Filtering waits until all lines are read, because a file's executable part need not be its
    // first, and the address and size must cover the others too.
    std::erase_if(
        files, [&](const ProcessModule& file) { return std::ranges::find(executable, file.path) == executable.end(); });
    return files;
}

}  // namespace vemo
