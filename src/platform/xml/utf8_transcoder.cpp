#include "platform/xml/utf8_transcoder.h"

#include <xercesc/util/TransENameMap.hpp>
#include <xercesc/util/TransService.hpp>

#include <algorithm>

namespace vemo {
namespace {

using namespace xercesc;

constexpr bool IsInsideCharacter(XMLByte byte) noexcept { return (byte & 0xC0) == 0x80; }

/// The bytes and the units of the character that a byte of valid UTF-8 starts.
constexpr std::size_t SizeOf(XMLByte first) noexcept {
    return first < 0xC0 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
}
constexpr std::size_t UnitsOf(XMLByte first) noexcept { return first < 0xF0 ? 1 : 2; }

/// Its own decoding of UTF-8 checks every byte, which the document has had already, and it tells the size of each
/// character, which only a reader that reports positions in the bytes needs.
class ValidUtf8Transcoder final : public XMLTranscoder {
public:
    ValidUtf8Transcoder(const XMLCh* name, XMLSize_t blockSize, MemoryManager* heap)
        : XMLTranscoder(name, blockSize, heap) {}

    /// No byte makes more than one unit. A character that the bytes or the room cut short is left for the next call.
    XMLSize_t transcodeFrom(const XMLByte* bytes, XMLSize_t count, XMLCh* units, XMLSize_t room, XMLSize_t& eaten,
                            unsigned char*) override {
        std::size_t end = std::min(count, room);
        if (end > 0) {
            std::size_t last = end - 1;
            while (last > 0 && IsInsideCharacter(bytes[last])) --last;
            if (last + SizeOf(bytes[last]) > end) end = last;
        }
        // A room too small for as many bytes still takes a whole character that fits.
        if (end == 0 && count >= SizeOf(bytes[0]) && room >= UnitsOf(bytes[0])) end = SizeOf(bytes[0]);
        eaten = end;
        const std::string_view piece(reinterpret_cast<const char*>(bytes), end);
        return static_cast<XMLSize_t>(DecodeUtf8(piece, units) - units);
    }

    /// Documents are only read through it.
    XMLSize_t transcodeTo(const XMLCh*, XMLSize_t, XMLByte*, XMLSize_t, XMLSize_t& eaten, UnRepOpts) override {
        eaten = 0;
        return 0;
    }
    bool canTranscodeTo(unsigned int) override { return false; }
};

}  // namespace

void AddValidUtf8Encoding() {
    // The scanner asks by the name in capitals, which it keeps as long as the process.
    XMLTransService::addEncoding(kValidUtf8Encoding.data(),
                                 new ENameMapFor<ValidUtf8Transcoder>(kValidUtf8Encoding.data()));
}

}  // namespace vemo
