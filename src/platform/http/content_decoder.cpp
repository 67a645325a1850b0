/*
 * Finds the coding that response headers name and decodes a gzip or deflate body as its pieces
 * arrive. Write opens the zlib stream on first use, which for deflate waits until two bytes have
 * shown the format. Inflate then passes the output to the sink a block at a time. The stream, its
 * end mark and the held bytes last from one Write to the next, so pieces must come in order, and
 * End is asked after the last.
 */
#include "platform/http/content_decoder.h"

#include <strings.h>

#include <ranges>
#include <utility>

namespace vemo::http {
namespace {

constexpr int kWindowBits = 15;
// Adding 16 makes zlib expect a gzip header and trailer.
constexpr int kGzipWindowBits = kWindowBits + 16;
constexpr std::size_t kWrapperSize = 2;

std::string_view Trimmed(std::string_view text) noexcept {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == text.npos) return {};
    // Lines are split at the line feed only, so the last item still carries the carriage return: "
    // gzip\r" becomes "gzip".
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

/// RFC 1950: deflate with a window of at most 32 KiB, and a check on the two bytes.
bool IsWrapper(std::string_view head) noexcept {
    const auto first = static_cast<unsigned char>(head[0]);
    const auto second = static_cast<unsigned char>(head[1]);
    // For 0x78 0x9C the low half is 8 (deflate), the high half 7 stands for a 32 KiB window, and
    // 120 * 256 + 156 = 30876 = 31 * 996.
    return (first & 0x0F) == Z_DEFLATED && (first >> 4) <= kWindowBits - 8 && (first * 256 + second) % 31 == 0;
}

}  // namespace

ContentDecoder::Coding ContentDecoder::CodingOf(std::string_view headers) noexcept {
    constexpr std::string_view kName = "Content-Encoding:";
    Coding coding = Coding::Identity;
    for (const auto range : std::views::split(headers, '\n')) {
        const std::string_view line(range.begin(), range.end());
        if (line.size() < kName.size() || !EqualsNoCase(line.substr(0, kName.size()), kName)) continue;
        for (const auto item : std::views::split(line.substr(kName.size()), ',')) {
            const std::string_view name = Trimmed({item.begin(), item.end()});
            if (name.empty() || EqualsNoCase(name, "identity")) continue;
            const Coding named = EqualsNoCase(name, "gzip") || EqualsNoCase(name, "x-gzip") ? Coding::Gzip
                                 : EqualsNoCase(name, "deflate")                            ? Coding::Deflate
                                                                                            : Coding::Unknown;
            // A second coding gives Unknown even if it repeats the first or stands on another
            // header line, and Unknown then stays.
            coding = coding == Coding::Identity ? named : Coding::Unknown;
        }
    }
    return coding;
}

ContentDecoder::~ContentDecoder() {
    // The stream may be ended only if inflateInit2 succeeded, which is when the flag is set.
    if (m_isOpen) inflateEnd(&m_stream);
}

// Takes the bytes it needs for the head off the front of `bytes`, so the caller goes on with the
// rest.
Failure ContentDecoder::Open(std::string_view& bytes) {
    int windowBits = kGzipWindowBits;
    if (!m_isGzip) {
        const std::size_t taken = std::min(bytes.size(), kWrapperSize - m_head.size());
        m_head.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        // Still not open, and no failure: a first piece of one byte is held until the next Write.
        if (m_head.size() < kWrapperSize) return Failure::None;
        // A negative window size tells zlib to expect raw deflate, with no header or check sum.
        windowBits = IsWrapper(m_head) ? kWindowBits : -kWindowBits;
    }
    m_block = std::make_unique_for_overwrite<char[]>(kBlockSize);
    const int result = inflateInit2(&m_stream, windowBits);
    if (result == Z_MEM_ERROR) return Failure::Memory;
    if (result != Z_OK) return Failure::BadEncoding;
    m_isOpen = true;
    return Failure::None;
}

Failure ContentDecoder::Write(std::string_view bytes, BodySink& sink) {
    if (!m_isOpen) {
        if (const Failure failure = Open(bytes); failure != Failure::None || !m_isOpen) return failure;
        if (!m_head.empty()) {
            // The held bytes are decoded before the rest of this piece. Emptying m_head matters
            // too, as End takes a head left over for a cut-off body. The nested call finds the
            // stream open and goes straight to Inflate.
            const std::string head = std::exchange(m_head, {});
            if (const Failure failure = Write(head, sink); failure != Failure::None) return failure;
        }
    }
    m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    m_stream.avail_in = static_cast<uInt>(bytes.size());
    return Inflate(sink);
}

Failure ContentDecoder::Inflate(BodySink& sink) {
    for (;;) {
        if (m_hasEnded) {
            // Bytes after a deflate stream are ignored; after a gzip member, another member begins.
            if (m_stream.avail_in == 0 || !m_isGzip) return Failure::None;
            // Done only when more input is there, so a body that stops between two members still
            // counts as ended.
            if (inflateReset(&m_stream) != Z_OK) return Failure::BadEncoding;
            m_hasEnded = false;
        }
        m_stream.next_out = reinterpret_cast<Bytef*>(m_block.get());
        m_stream.avail_out = kBlockSize;
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        if (result == Z_MEM_ERROR) return Failure::Memory;
        // Z_BUF_ERROR only means that no progress was possible, as when the pass before used up
        // the input while exactly filling the block.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return Failure::BadEncoding;
        m_hasEnded = result == Z_STREAM_END;
        if (const std::size_t produced = kBlockSize - m_stream.avail_out; produced > 0) {
            if (const Failure failure = sink.Write({m_block.get(), produced}); failure != Failure::None) return failure;
        }
        // A full block may leave output waiting inside zlib, so the loop runs again even without
        // input.
        if (!m_hasEnded && m_stream.avail_in == 0 && m_stream.avail_out != 0) return Failure::None;
    }
}

}  // namespace vemo::http
