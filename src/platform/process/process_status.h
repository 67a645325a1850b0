// What the system tells about a running process. Each call gives nothing for a process that cannot be looked at.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/service.h"

namespace vemo {

struct ProcessTimes {
    std::chrono::system_clock::time_point creation;
    std::chrono::milliseconds kernel;
    std::chrono::milliseconds user;
};

/// Sizes in bytes.
struct ProcessMemory {
    ULONGLONG pageFaults;
    ULONGLONG workingSet;
    ULONGLONG peakWorkingSet;
    ULONGLONG pagefile;
    ULONGLONG peakPagefile;
};

/// A mapped file that holds executable code.
struct ProcessModule {
    std::string path;
    std::uintptr_t address;
    std::size_t size;
};

VEMO_PLATFORM_SERVICE std::optional<ProcessTimes> GetProcessTimes(DWORD process);
VEMO_PLATFORM_SERVICE std::optional<ProcessMemory> GetProcessMemory(DWORD process);
VEMO_PLATFORM_SERVICE std::optional<std::vector<ProcessModule>> GetProcessModules(DWORD process);

}  // namespace vemo
