#pragma once

#include <memory>
#include <span>

#include "hubkit/replacing_file.h"

namespace vemo {

/// A new file that is written from front to back through a buffer, beside the file that it replaces. Once a write has
/// failed, every later one fails too: the file has a hole in it, and it never takes the place of the old one.
class OutputFile {
public:
    explicit OutputFile(StringView path) : m_replacing(path) {}

    /// Starts the new file. Until `Close` the path keeps what it held; another name of the old file keeps it always.
    bool Create() { return m_replacing.Create(m_file); }
    /// Puts the whole file in place.
    bool Close() { return Flush() && m_replacing.Commit(m_file); }

    const String& Target() const noexcept { return m_replacing.Target(); }
    /// The new file, which is not yet at the path.
    const File& Written() const noexcept { return m_file; }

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

    ReplacingFile m_replacing;
    File m_file;
    std::unique_ptr<char[]> m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    std::size_t m_used = 0;
    ULONGLONG m_flushed = 0;
    bool m_sound = true;
};

}  // namespace vemo
