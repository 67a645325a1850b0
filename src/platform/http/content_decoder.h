// The codings of a body that a client asks for: gzip, of any number of members (RFC 1952), and deflate, with or
// without the wrapper of RFC 1950.
#pragma once

#include <zlib.h>

#include <memory>

#include "platform/http/http.h"

namespace vemo::http {

class ContentDecoder {
public:
    enum class Coding { Identity, Gzip, Deflate, Unknown };

    /// The coding that a raw header block announces. More than one coding is Unknown.
    static Coding CodingOf(std::string_view headers) noexcept;

    explicit ContentDecoder(Coding coding) noexcept : m_isGzip(coding == Coding::Gzip) {}
    ContentDecoder(const ContentDecoder&) = delete;
    ~ContentDecoder();

    /// Hands what the bytes decode to on to `sink`.
    Failure Write(std::string_view bytes, BodySink& sink);
    /// Once the body has come: a stream that began must have ended.
    Failure End() const noexcept {
        return (m_isOpen && !m_hasEnded) || !m_head.empty() ? Failure::BadEncoding : Failure::None;
    }

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    /// A deflate body shows in its first two bytes whether it has the wrapper.
    Failure Open(std::string_view& bytes);
    Failure Inflate(BodySink& sink);

    const bool m_isGzip;
    z_stream m_stream{};
    bool m_isOpen = false;
    bool m_hasEnded = false;
    std::string m_head;  ///< Of a deflate body, until its kind is known.
    std::unique_ptr<char[]> m_block;
};

}  // namespace vemo::http
