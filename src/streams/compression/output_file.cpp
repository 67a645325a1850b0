/*
 * Collects written bytes in a buffer and appends it to the file when it is full, with `m_flushed`
 * marking where the buffer begins in the file.
 */
#include "streams/compression/output_file.h"

#include <utility>

namespace vemo {

bool OutputFile::Flush() noexcept {
    m_sound = m_sound && m_file.WriteAll({m_buffer.get(), m_used});
    // Emptied even after a failed write, so that `Room` still has space to offer.
    m_flushed += std::exchange(m_used, 0);
    return m_sound;
}

std::span<char> OutputFile::Room() noexcept {
    if (m_used == kBufferSize) Flush();
    return {m_buffer.get() + m_used, kBufferSize - m_used};
}

bool OutputFile::Write(std::string_view bytes) noexcept {
    while (m_sound && !bytes.empty()) {
        const auto room = Room();
        const std::size_t count = bytes.copy(room.data(), room.size());
        Advance(count);
        bytes.remove_prefix(count);
    }
    return m_sound;
}

bool OutputFile::Overwrite(ULONGLONG position, std::string_view bytes) noexcept {
    if (position >= m_flushed) {
        bytes.copy(m_buffer.get() + (position - m_flushed), bytes.size());
    } else {
        // Flushing first also covers a range that runs on into the buffer.
        m_sound = Flush() && m_file.Seek(static_cast<LONGLONG>(position)) && m_file.WriteAll(bytes) &&
                  m_file.Seek(0, STREAM_SEEK_END);
    }
    return m_sound;
}

}  // namespace vemo
