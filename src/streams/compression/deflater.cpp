/*
 * Runs zlib's deflate with the output file's own buffer as its target, so compressed bytes are not
 * copied in between. Write and Finish both go through Run and differ only in the flush mode.
 */
#include "streams/compression/deflater.h"

#define ZLIB_CONST
#include <zlib.h>

namespace vemo {
namespace {

constexpr int kDefaultMemoryLevel = 8;
constexpr int kGzipWindowFlag = 16;

}  // namespace

Deflater::Deflater(OutputFile& output, Framing framing) : m_output(output), m_stream(std::make_unique<z_stream>()) {
    // zlib reads the framing from this number: 15 + 16 = 31 asks for a gzip header and trailer,
    // and -15 for bare deflate data, as ZIP entries need.
    const int window = framing == Framing::Gzip ? MAX_WBITS + kGzipWindowFlag : -MAX_WBITS;
    if (deflateInit2(m_stream.get(), Z_BEST_COMPRESSION, Z_DEFLATED, window, kDefaultMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::bad_alloc();
}

Deflater::~Deflater() { deflateEnd(m_stream.get()); }

bool Deflater::Write(std::string_view bytes) noexcept { return Run(bytes, Z_NO_FLUSH); }

bool Deflater::Finish() noexcept {
    const bool finished = Run({}, Z_FINISH);
    // Done even after a failure, so that one Deflater can serve entry after entry.
    deflateReset(m_stream.get());
    return finished;
}

bool Deflater::Run(std::string_view bytes, int flush) noexcept {
    m_stream->next_in = reinterpret_cast<const Bytef*>(bytes.data());
    m_stream->avail_in = static_cast<uInt>(bytes.size());
    // zlib is done when it leaves room over.
    do {
        const auto room = m_output.Room();
        m_stream->next_out = reinterpret_cast<Bytef*>(room.data());
        m_stream->avail_out = static_cast<uInt>(room.size());
        deflate(m_stream.get(), flush);
        // Must follow each call, so that the next Room begins behind the bytes just made.
        m_output.Advance(room.size() - m_stream->avail_out);
    } while (m_stream->avail_out == 0 && m_output.IsSound());
    return m_output.IsSound();
}

}  // namespace vemo
