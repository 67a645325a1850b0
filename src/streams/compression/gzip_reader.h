#pragma once

#include <memory>
#include <optional>
#include <span>

#include "platform/system/file.h"

struct z_stream_s;

namespace vemo {

/// Reads a gzip file from front to back as zlib's own reader does: member after member, up to the end or to bytes
/// that do not begin a member, and a file that does not begin as gzip as it stands. It checks the headers and
/// trailers itself, with a checksum several times as fast as zlib's.
class GzipReader {
public:
    enum class Fault {
        None,
        CutShort,  ///< Everything before the cut has been read.
        Damaged,   ///< Or the file could not be read; the read that found it gave nothing.
    };

    /// Throws `std::bad_alloc`.
    GzipReader();
    GzipReader(const GzipReader&) = delete;
    ~GzipReader();

    bool Open(StringView path) { return m_file.Open(path, File::Mode::Read); }

    /// Fills `out` as far as the data goes. A read that finds damage gives nothing; after a fault, every read does.
    std::size_t Read(std::span<BYTE> out) noexcept;

    Fault GetFault() const noexcept { return m_fault; }

private:
    enum class State { Look, Inflate, Copy, End };

    void Produce() noexcept;
    void Look() noexcept;
    bool ReadHeader() noexcept;
    void Inflate() noexcept;
    bool ReadTrailer() noexcept;
    bool Refill() noexcept;
    std::optional<BYTE> NextByte() noexcept;
    void Fail(Fault fault) noexcept;

    File m_file;
    std::unique_ptr<z_stream_s> m_stream;
    std::unique_ptr<BYTE[]> m_input;
    std::unique_ptr<BYTE[]> m_output;
    std::span<const BYTE> m_ready;  ///< What `Read` hands out next: in `m_output`, or in `m_input` for a plain file.
    bool m_atEndOfFile = false;
    State m_state = State::Look;
    Fault m_fault = Fault::None;
    bool m_hasMember = false;
    ULONG m_crc = 0;
    ULONG m_size = 0;  ///< Of the member so far, modulo 2^32 as its trailer has it.
};

}  // namespace vemo
