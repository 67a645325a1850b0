/*
 * Reads a gzip file of one or more members, or hands on a plain file as it is. Read serves bytes
 * from m_ready and calls Produce when that is empty; Produce acts by state: Look finds a member or
 * the end, Inflate unpacks, Copy passes plain bytes. m_ready is a view into the input or output
 * buffer, so neither may be refilled for new data before it is used up. The first fault stays and
 * stops further producing.
 */
#include "streams/compression/gzip_reader.h"

#include <zlib.h>

#include <cstring>

#include "streams/compression/crc32.h"

namespace vemo {
namespace {

constexpr std::size_t kInputSize = 128 * 1024;
constexpr std::size_t kOutputSize = 256 * 1024;
constexpr BYTE kMagic[] = {0x1F, 0x8B};
constexpr BYTE kDeflate = 8;

// Bit 0x01, which marks text, is not listed and so has no effect. Any of the three bits in
// kReserved makes the header count as damaged.
enum HeaderFlag : BYTE { kHeaderCrc = 0x02, kExtra = 0x04, kName = 0x08, kComment = 0x10, kReserved = 0xE0 };

}  // namespace

GzipReader::GzipReader()
    : m_stream(std::make_unique<z_stream>()),
      m_input(std::make_unique_for_overwrite<BYTE[]>(kInputSize)),
      m_output(std::make_unique_for_overwrite<BYTE[]>(kOutputSize)) {
    // Negative window bits make zlib expect bare deflate data, because the header and trailer are
    // parsed here.
    if (inflateInit2(m_stream.get(), -MAX_WBITS) != Z_OK) throw std::bad_alloc();
}

GzipReader::~GzipReader() { inflateEnd(m_stream.get()); }

// Gives fewer bytes than asked for only at the end or on a fault. When damage turns up during the
// call, the result is 0 even if some bytes have been copied already.
std::size_t GzipReader::Read(std::span<BYTE> out) noexcept {
    std::size_t count = 0;
    while (count < out.size()) {
        if (!m_ready.empty()) {
            const std::size_t taken = std::min(m_ready.size(), out.size() - count);
            std::memcpy(out.data() + count, m_ready.data(), taken);
            m_ready = m_ready.subspan(taken);
            count += taken;
            continue;
        }
        // Comes after m_ready is drained, so what was unpacked before a cut still reaches the
        // caller.
        if (m_state == State::End || m_fault != Fault::None) break;
        Produce();
        if (m_fault == Fault::Damaged) return 0;
    }
    return count;
}

void GzipReader::Produce() noexcept {
    switch (m_state) {
        case State::Look: return Look();
        case State::Inflate: return Inflate();
        case State::Copy:
            if (Refill()) {
                // Plain bytes are served from the input buffer itself. Setting avail_in to 0 marks
                // them as taken, and the next Refill happens only once m_ready is empty.
                m_ready = {m_stream->next_in, m_stream->avail_in};
                m_stream->avail_in = 0;
            } else if (m_fault == Fault::None) {
                m_state = State::End;
            }
            return;
        case State::End: return;
    }
}

/// What follows a member, or begins the file: another member, or the end; at the beginning, plain bytes.
void GzipReader::Look() noexcept {
    if (m_stream->avail_in < 2 && !m_atEndOfFile) {
        // The one byte that may be left goes before the next ones.
        if (m_stream->avail_in > 0) std::memmove(m_input.get(), m_stream->next_in, m_stream->avail_in);
        const auto got = m_file.Read(m_input.get() + m_stream->avail_in, kInputSize - m_stream->avail_in);
        if (!got) return Fail(Fault::Damaged);
        // A buffer that is not full is taken as the end of the file. With 1 byte left over, a read
        // of 131071 more fills the 131072, so the file may go on.
        m_atEndOfFile = m_stream->avail_in + *got < kInputSize;
        m_stream->next_in = m_input.get();
        m_stream->avail_in += static_cast<uInt>(*got);
    }
    // A file of a single byte cannot be a member and is passed on as plain.
    const bool isMember = m_stream->avail_in >= 2 && std::memcmp(m_stream->next_in, kMagic, 2) == 0;
    if (isMember) {
        if (!ReadHeader()) return;
        // Keeps next_in and avail_in, so inflating goes on right behind the header.
        inflateReset(m_stream.get());
        m_hasMember = true;
        m_crc = 0;
        m_size = 0;
        m_state = State::Inflate;
    } else if (m_hasMember || m_stream->avail_in == 0) {
        m_state = State::End;  // What follows the last member is not read.
    } else {
        m_ready = {m_stream->next_in, m_stream->avail_in};
        m_stream->avail_in = 0;
        m_state = State::Copy;
    }
}

// Steps over the header and leaves next_in at the compressed data. On false a fault has been set,
// by Refill or here.
bool GzipReader::ReadHeader() noexcept {
    ULONG crc = 0;
    // Each byte read this way enters the header's CRC, which is why even the skipped fields go
    // through it.
    const auto next = [&]() -> std::optional<BYTE> {
        const auto byte = NextByte();
        if (byte) crc = Crc32(crc, {&*byte, 1});
        return byte;
    };
    const auto skip = [&](std::size_t count) {
        for (; count > 0; --count) {
            if (!next()) return false;
        }
        return true;
    };
    const auto skipText = [&] {
        for (auto byte = next(); byte; byte = next()) {
            if (*byte == 0) return true;
        }
        return false;
    };

    if (!skip(2)) return false;
    const auto method = next();
    const auto flags = next();
    // The six bytes are the time, the extra flags and the system, none of which is needed.
    if (!flags || !skip(6)) return false;
    if (*method != kDeflate || *flags & kReserved) {
        Fail(Fault::Damaged);
        return false;
    }
    if (*flags & kExtra) {
        const auto low = next();
        const auto high = next();
        // The length is stored low byte first: 0x05 and 0x01 give 0x105, so 261 bytes are skipped.
        if (!high || !skip(*low | *high << 8)) return false;
    }
    if ((*flags & kName && !skipText()) || (*flags & kComment && !skipText())) return false;
    if (*flags & kHeaderCrc) {
        const ULONG expected = crc & 0xFFFF;
        // Read with NextByte, since the stored CRC does not cover itself. It is the low half of
        // the CRC-32 of what came before.
        const auto low = NextByte();
        const auto high = NextByte();
        if (!high) return false;
        if (ULONG{*low} + (ULONG{*high} << 8) != expected) {
            Fail(Fault::Damaged);
            return false;
        }
    }
    return true;
}

// Unpacks until the output buffer is full, the member ends or the input runs out, so one member
// may take many calls.
void GzipReader::Inflate() noexcept {
    m_stream->next_out = m_output.get();
    m_stream->avail_out = kOutputSize;
    int result = Z_OK;
    while (m_stream->avail_out > 0 && result != Z_STREAM_END) {
        // On a cut the loop ends without returning, and the bytes made so far are still handed on.
        if (m_stream->avail_in == 0 && !Refill()) break;
        result = inflate(m_stream.get(), Z_NO_FLUSH);
        // zlib answers that it made no progress when it has taken the input and needs more.
        const bool wantsInput = result == Z_BUF_ERROR && m_stream->avail_in == 0;
        if (result != Z_OK && result != Z_STREAM_END && !wantsInput) {
            Fail(Fault::Damaged);
            return;
        }
    }
    const std::span<const BYTE> made(m_output.get(), kOutputSize - m_stream->avail_out);
    m_crc = Crc32(m_crc, made);
    // The trailer keeps the length modulo 2^32, so this count must wrap too: a member of 5 GiB
    // counts as 1 GiB.
    m_size += static_cast<ULONG>(made.size());
    // Must be set before ReadTrailer, whose Fail clears it when the checks do not match.
    m_ready = made;
    if (result == Z_STREAM_END && ReadTrailer()) m_state = State::Look;
}

// Reads the CRC and then the length, each low byte first: 78 56 34 12 becomes 0x12345678.
bool GzipReader::ReadTrailer() noexcept {
    ULONG fields[2] = {};
    for (ULONG& field : fields) {
        for (int shift = 0; shift < 32; shift += 8) {
            const auto byte = NextByte();
            if (!byte) return false;
            field |= ULONG{*byte} << shift;
        }
    }
    if (fields[0] == m_crc && fields[1] == m_size) return true;
    Fail(Fault::Damaged);
    return false;
}

/// False at the end of the file, which cuts short anything but a plain file; or when the file cannot be read.
bool GzipReader::Refill() noexcept {
    if (m_atEndOfFile) {
        if (m_state != State::Copy) Fail(Fault::CutShort);
        return false;
    }
    const auto got = m_file.Read(m_input.get(), kInputSize);
    if (!got) {
        Fail(Fault::Damaged);
        return false;
    }
    m_atEndOfFile = *got < kInputSize;
    m_stream->next_in = m_input.get();
    m_stream->avail_in = static_cast<uInt>(*got);
    // An empty read has just set m_atEndOfFile, so the second call goes no deeper and settles
    // whether this end is a fault.
    return *got > 0 || Refill();
}

std::optional<BYTE> GzipReader::NextByte() noexcept {
    if (m_stream->avail_in == 0 && !Refill()) return std::nullopt;
    --m_stream->avail_in;
    return *m_stream->next_in++;
}

// Later faults do not replace the first. Damage also drops the bytes that are waiting, while a cut
// leaves them to be read.
void GzipReader::Fail(Fault fault) noexcept {
    if (m_fault == Fault::None) m_fault = fault;
    if (fault == Fault::Damaged) m_ready = {};
}

}  // namespace vemo
