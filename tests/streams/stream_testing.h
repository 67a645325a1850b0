/*
 * Gives the tests of streams short ways to use files by their names in the scratch folder, to run
 * Python there, and to pass bytes through the `IStream` of an object.
 */
#pragma once

#include <filesystem>
#include <random>

#include "support/faults.h"
#include "support/testing.h"
#include "vemo/archives.h"

namespace vemo::test {

inline BString Scratch(std::string_view name) { return PathText(ScratchPath(name)); }
inline void Put(std::string_view name, std::string_view bytes) { WriteFile(ScratchPath(name), bytes); }
inline std::string Content(std::string_view name) { return ReadFile(ScratchPath(name)); }
inline bool Exists(std::string_view name) { return std::filesystem::exists(ScratchPath(name)); }

/// Bytes that do not compress.
inline std::string Noise(std::size_t size) {
    std::string bytes(size, '\0');
    // The fixed seed gives the same bytes for the same size on each call, so a test can make its
    // expected data again instead of keeping it.
    std::ranges::generate(bytes, [random = std::mt19937(1)]() mutable { return static_cast<char>(random()); });
    return bytes;
}

/// Runs a program, with the modules for archives imported, in the scratch folder.
inline std::string Python(const std::string& program) {
    Put("program.py", "import struct, warnings, zipfile, zlib\nwarnings.simplefilter('ignore')\n" + program);
    return RunCommand("python3 program.py");
}

inline HRESULT Send(const auto& object, std::string_view bytes) {
    return Query<IStream>(object)->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
}

/// What one `Read` gives.
inline std::string Receive(const auto& object, ULONG size, HRESULT expected = S_OK) {
    std::string bytes(size, '\0');
    // `size` goes in as the number of bytes wanted and comes back as the number read: asking for
    // 100 of a five-byte entry gives five bytes.
    EXPECT_RESULT(As<IStream>(object)->Read(bytes.data(), size, &size), expected);
    return bytes.substr(0, size);
}

}  // namespace vemo::test
