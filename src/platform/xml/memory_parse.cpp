#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/internal/WFXMLScanner.hpp>

#include "platform/xml/scanner_events.h"

namespace vemo {
namespace {

using namespace xercesc;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

/// The fastest scanner, which knows nothing of DTDs. Left to itself it would skip one.
class ScannerWithoutDtd final : public WFXMLScanner {
public:
    ScannerWithoutDtd(GrammarResolver& grammars, XmlHandler& handler, std::size_t deepestNesting)
        : WFXMLScanner(nullptr, &grammars, XercesHeap()), events(*this, grammars, handler, deepestNesting) {}

    ScannerEvents events;

private:
    void scanDocTypeDecl() override { events.Refuse(u"DTD is prohibited"); }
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
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.empty() ? "" : bytes.data()), bytes.size(), u"",
                             false, XercesHeap());
    source.setCopyBufToStream(false);
    if (options.isUtf8 || WronglyDeclaresUtf16(bytes)) source.setEncoding(u"UTF-8");

    GrammarResolver grammars(nullptr, XercesHeap());
    ScannerWithoutDtd scanner(grammars, handler, options.deepestNesting);
    const HRESULT result = scanner.events.Run([&] { scanner.scanDocument(source); });
    if (error) *error = std::move(scanner.events.Error());
    return result;
} catch (const OutOfMemoryException&) {
    return E_OUTOFMEMORY;
} catch (...) {
    return CurrentExceptionResult();
}

}  // namespace vemo
