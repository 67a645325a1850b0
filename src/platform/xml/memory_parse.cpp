#include <emmintrin.h>
#include <unicode/utf8.h>
#include <xercesc/internal/WFXMLScanner.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/xml/scanner_events.h"
#include "platform/xml/utf8_transcoder.h"

namespace vemo {
namespace {

using namespace xercesc;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

/// The fastest scanner, which knows nothing of DTDs. Left to itself it would skip one.
class ScannerWithoutDtd final : public WFXMLScanner {
public:
    ScannerWithoutDtd(GrammarResolver& grammars, XmlHandler& handler, std::size_t deepestNesting)
        : WFXMLScanner(nullptr, &grammars, XercesHeap()),
          events(*this, grammars, handler, deepestNesting, NamespaceScopes::UriLifetime::Parse) {}

    /// Counts those of a start tag that is still being scanned.
    void CheckAttributeCount() { events.CheckAttributeCount(fAttrList->size()); }

    ScannerEvents events;

private:
    void scanDocTypeDecl() override { events.Refuse(u"DTD is prohibited"); }
};

/// How the bytes reach the scanner.
enum class Feed {
    AsTheyAre,
    /// Valid UTF-8 that the scanner would take as UTF-8, read by our transcoder, which need not check it: that is
    /// several times faster than its own decoding, and the characters that it reads are the same.
    Decoded,
};

/// A call for more bytes is the only chance to stop the scanner in the middle of a tag.
class MemoryInput final : public BinInputStream {
public:
    MemoryInput(std::string_view bytes, Feed feed, ScannerWithoutDtd& scanner) noexcept
        : m_bytes(bytes), m_scanner(scanner) {
        // The scanner would skip the mark, which our transcoder does not know.
        if (feed == Feed::Decoded && m_bytes.starts_with(kUtf8Mark)) m_position = kUtf8Mark.size();
    }

    XMLFilePos curPos() const override { return m_position; }
    const XMLCh* getContentType() const override { return nullptr; }
    XMLSize_t readBytes(XMLByte* bytes, XMLSize_t room) override {
        m_scanner.CheckAttributeCount();
        const std::size_t count = m_bytes.copy(reinterpret_cast<char*>(bytes), room, m_position);
        m_position += count;
        return count;
    }

private:
    const std::string_view m_bytes;
    ScannerWithoutDtd& m_scanner;
    std::size_t m_position = 0;
};

class MemorySource final : public InputSource {
public:
    MemorySource(std::string_view bytes, Feed feed, ScannerWithoutDtd& scanner)
        : InputSource(u"", XercesHeap()), m_bytes(bytes), m_feed(feed), m_scanner(scanner) {}

    BinInputStream* makeStream() const override { return new (XercesHeap()) MemoryInput(m_bytes, m_feed, m_scanner); }

private:
    const std::string_view m_bytes;
    const Feed m_feed;
    ScannerWithoutDtd& m_scanner;
};

constexpr bool IsAscii(char c) noexcept { return static_cast<unsigned char>(c) < 0x80; }
constexpr bool IsXmlSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool WronglyDeclaresUtf16(std::string_view bytes) noexcept {
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    if (!bytes.starts_with("<?xml")) return false;
    const auto declaration = bytes.substr(0, bytes.find('>'));
    const auto lower = [](char c) { return ToLower(static_cast<unsigned char>(c)); };
    return !std::ranges::search(declaration, StringView(u"utf-16"), {}, lower).empty();
}

/// Whether the scanner, left to find the encoding itself, would take UTF-8: no mark of another encoding, nor the first
/// bytes of one, and a declaration that names UTF-8 or no encoding. Whatever is unclear is left to the scanner.
bool IsTakenAsUtf8(std::string_view bytes) noexcept {
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    if (bytes.size() < 2 || bytes[1] == '\0' || (bytes[0] != '<' && !IsXmlSpace(bytes[0]))) return false;
    constexpr std::string_view kStart = "<?xml";
    if (!bytes.starts_with(kStart) || bytes.size() == kStart.size() || !IsXmlSpace(bytes[kStart.size()])) return true;
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    constexpr std::string_view kEncoding = "encoding";
    const std::size_t at = declaration.find(kEncoding);
    if (at == std::string_view::npos) return true;
    if (declaration.find(kEncoding, at + 1) != std::string_view::npos) return false;
    std::string_view rest = declaration.substr(at + kEncoding.size());
    const auto skipSpaces = [&] {
        while (!rest.empty() && IsXmlSpace(rest[0])) rest.remove_prefix(1);
    };
    skipSpaces();
    if (!rest.starts_with('=')) return false;
    rest.remove_prefix(1);
    skipSpaces();
    if (rest.size() < 7 || (rest[0] != '"' && rest[0] != '\'') || rest[6] != rest[0]) return false;
    const std::string_view name = rest.substr(1, 5);
    return std::ranges::equal(name, std::string_view("utf-8"), {}, [](char c) { return ToLower(c); });
}

/// Whether the text is valid UTF-8 in which no run of bytes between two '<' holds more '=' than a start tag may have
/// attributes. Such a tag is refused when the scanner next asks for bytes, and it asks at other places when our
/// transcoder serves it. One pass, which takes ASCII four blocks or a block at a time; the runs are mostly short, and
/// only long ones are counted.
bool IsFitForDecoding(std::string_view text) noexcept {
    constexpr std::size_t kBlock = sizeof(__m128i);
    constexpr std::size_t kChunk = 4 * kBlock;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const __m128i opening = _mm_set1_epi8('<');
    std::size_t runStart = 0;
    const auto hasTooMany = [&](std::size_t end) {
        return end - runStart > kMostXmlAttributes &&
               static_cast<std::size_t>(std::ranges::count(text.substr(runStart, end - runStart), '=')) >
                   kMostXmlAttributes;
    };
    for (std::size_t at = 0; at < text.size();) {
        if (text.size() - at >= kChunk) {
            const auto load = [&](std::size_t block) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + block * kBlock));
            };
            const __m128i first = load(0);
            const __m128i second = load(1);
            const __m128i third = load(2);
            const __m128i fourth = load(3);
            const __m128i all = _mm_or_si128(_mm_or_si128(first, second), _mm_or_si128(third, fourth));
            if (_mm_movemask_epi8(all) == 0) {
                const auto openings = [&](__m128i block, std::size_t place) {
                    return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, opening)))}
                           << (place * kBlock);
                };
                const std::uint64_t opened =
                    openings(first, 0) | openings(second, 1) | openings(third, 2) | openings(fourth, 3);
                if (opened != 0) {
                    if (hasTooMany(at + static_cast<std::size_t>(std::countr_zero(opened)))) return false;
                    runStart = at + static_cast<std::size_t>(std::bit_width(opened)) - 1;
                }
                at += kChunk;
                continue;
            }
        }
        if (text.size() - at >= kBlock) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
            const auto others = static_cast<unsigned>(_mm_movemask_epi8(block));
            const std::size_t ascii = others == 0 ? kBlock : static_cast<std::size_t>(std::countr_zero(others));
            // Only those before the first byte beyond ASCII, which the next step starts from.
            const unsigned opened =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, opening))) & ((1U << ascii) - 1);
            if (opened != 0) {
                if (hasTooMany(at + static_cast<std::size_t>(std::countr_zero(opened)))) return false;
                runStart = at + static_cast<std::size_t>(std::bit_width(opened)) - 1;
            }
            at += ascii;
            if (ascii == kBlock) continue;
        } else if (bytes[at] < 0x80) {
            if (bytes[at] == '<') {
                if (hasTooMany(at)) return false;
                runStart = at;
            }
            ++at;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, at, text.size(), c);
        if (c < 0) return false;
    }
    return !hasTooMany(text.size());
}

/// The scanner reads the line of a declaration on its own, and for UTF-8 takes nothing beyond ASCII there.
bool HasPlainFirstLine(std::string_view text) noexcept {
    constexpr std::size_t kLongestLine = 4096;
    if (!text.starts_with("<?xml")) return true;
    const std::string_view line = text.substr(0, text.find('>'));
    return line.size() <= kLongestLine && std::ranges::all_of(line, [](char c) { return IsAscii(c); });
}

Feed FeedFor(std::string_view bytes, bool isUtf8) noexcept {
    if (!isUtf8 && !IsTakenAsUtf8(bytes)) return Feed::AsTheyAre;
    // The scanner skips a mark of UTF-16, which would stand at the start: our transcoder knows none.
    const std::string_view text = bytes.substr(bytes.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0);
    if (text.starts_with(kUtf8Mark) || !HasPlainFirstLine(text) || !IsFitForDecoding(text)) return Feed::AsTheyAre;
    return Feed::Decoded;
}

}  // namespace

HRESULT ParseXml(std::string_view bytes, XmlHandler& handler, XmlError* error, XmlParseOptions options) noexcept try {
    GrammarResolver grammars(nullptr, XercesHeap());
    ScannerWithoutDtd scanner(grammars, handler, options.deepestNesting);
    const bool isUtf8 = options.isUtf8 || WronglyDeclaresUtf16(bytes);
    const Feed feed = FeedFor(bytes, isUtf8);
    MemorySource source(bytes, feed, scanner);
    if (feed == Feed::Decoded) {
        source.setEncoding(kValidUtf8Encoding.data());
    } else if (isUtf8) {
        source.setEncoding(u"UTF-8");
    }

    const HRESULT result = scanner.events.Run([&] { scanner.scanDocument(source); });
    if (error) *error = std::move(scanner.events.Error());
    return result;
} catch (const OutOfMemoryException&) {
    return E_OUTOFMEMORY;
}
CATCH_RETURN

}  // namespace vemo
