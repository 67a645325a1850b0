#include <xercesc/internal/WFXMLScanner.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include "platform/xml/scanner_events.h"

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

/// A call for more bytes is the only chance to stop the scanner in the middle of a tag.
class MemoryInput final : public BinInputStream {
public:
    MemoryInput(std::string_view bytes, ScannerWithoutDtd& scanner) noexcept : m_bytes(bytes), m_scanner(scanner) {}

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
    MemorySource(std::string_view bytes, ScannerWithoutDtd& scanner)
        : InputSource(u"", XercesHeap()), m_bytes(bytes), m_scanner(scanner) {}

    BinInputStream* makeStream() const override { return new (XercesHeap()) MemoryInput(m_bytes, m_scanner); }

private:
    const std::string_view m_bytes;
    ScannerWithoutDtd& m_scanner;
};

bool WronglyDeclaresUtf16(std::string_view bytes) noexcept {
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    if (!bytes.starts_with("<?xml")) return false;
    const auto declaration = bytes.substr(0, bytes.find('>'));
    const auto lower = [](char c) { return ToLower(static_cast<unsigned char>(c)); };
    return !std::ranges::search(declaration, StringView(u"utf-16"), {}, lower).empty();
}

}  // namespace

HRESULT ParseXml(std::string_view bytes, XmlHandler& handler, XmlError* error, XmlParseOptions options) noexcept try {
    GrammarResolver grammars(nullptr, XercesHeap());
    ScannerWithoutDtd scanner(grammars, handler, options.deepestNesting);
    MemorySource source(bytes, scanner);
    if (options.isUtf8 || WronglyDeclaresUtf16(bytes)) source.setEncoding(u"UTF-8");

    const HRESULT result = scanner.events.Run([&] { scanner.scanDocument(source); });
    if (error) *error = std::move(scanner.events.Error());
    return result;
} catch (const OutOfMemoryException&) {
    return E_OUTOFMEMORY;
}
CATCH_RETURN

}  // namespace vemo
