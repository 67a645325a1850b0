#pragma once

#include <memory>
#include <span>

#include "platform/system/file.h"

namespace vemo {

/// A new file that is written from front to back through a buffer. Once a write has failed, every later one fails too:
/// the file has a hole in it.
class OutputFile {
public:
    /// Replaces any file at the path; another name of the old file keeps its content.
    bool Create(StringView path);
    bool Close() noexcept { return Flush() && m_file.Close(); }

    bool IsSound() const noexcept { return m_sound; }
    ULONGLONG Position() const noexcept { return m_flushed + m_used; }

    bool Write(std::string_view bytes) noexcept;

    /// Writes over earlier bytes; the position stays.
    bool Overwrite(ULONGLONG position, std::string_view bytes) noexcept;

    /// For producing bytes in place: room that is never empty, and how much of it was filled.
    std::span<char> Room() noexcept;
    void Advance(std::size_t count) noexcept { m_used += count; }

private:
    static constexpr std::size_t kBufferSize = 128 * 1024;

    bool Flush() noexcept;

    File m_file;
    std::unique_ptr<char[]> m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    std::size_t m_used = 0;
    ULONGLONG m_flushed = 0;
    bool m_sound = true;
};

}  // namespace vemo
