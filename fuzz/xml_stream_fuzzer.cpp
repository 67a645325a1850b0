// Each way of loading an XML stream, and a reader on what was loaded.
#include <filesystem>
#include <fstream>

#include "fuzzing.h"
#include "vemo/xml.h"

namespace vemo::fuzz {
namespace {

bool HasUtf16Mark(std::string_view bytes) { return bytes.starts_with("\xFF\xFE"); }

std::string SavedBytes(IXMLStream& stream) {
    SAFEARRAY* array = nullptr;
    Expect(stream.SaveToBytes(&array) == S_OK && array);
    std::string bytes(static_cast<const char*>(array->pvData), array->rgsabound[0].cElements);
    SafeArrayDestroy(array);
    return bytes;
}

}  // namespace

void Try(std::string_view input) {
    static const ScratchFolder folder;
    const auto stream = Create<IXMLStream>(CLSID_XMLStream);
    BString text;

    // Bytes without the mark of UTF-16 stay as they are, from an array as from a file.
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(input.size()));
    Expect(bytes != nullptr);
    std::copy(input.begin(), input.end(), static_cast<char*>(bytes->pvData));
    const HRESULT fromArray = stream->LoadFromBytes(&bytes);
    SafeArrayDestroy(bytes);
    if (!HasUtf16Mark(input)) Expect(fromArray == S_OK && SavedBytes(*stream) == input);
    stream->SaveToString(text.put());

    const std::string path = folder.path + "/stream.xml";
    std::ofstream(path, std::ios::binary) << input;
    const HRESULT fromFile = stream->LoadFromFile(BString(ToUtf16(path)));
    if (!input.empty() && !HasUtf16Mark(input)) Expect(fromFile == S_OK && SavedBytes(*stream) == input);
    stream->SaveToString(text.put());

    // A text goes in as UTF-8 and comes back unchanged.
    const BString wide(ToUtf16(input));
    if (!wide.view().empty() && stream->LoadFromString(wide) == S_OK) {
        Expect(stream->SaveToString(text.put()) == S_OK);
        Expect(text.view() == wide.view());
    }
    const std::string narrow(input.substr(0, input.find('\0')));
    if (Query<IXMLStreamImpl>(stream)->LoadFromUTF8String(narrow.c_str()) == S_OK)
        Expect(SavedBytes(*stream) == narrow);

    stream->LoadFromString(wide);
    const auto reader = Create<IXMLReader>(CLSID_XMLReader);
    if (reader->ReadFrom(Query<IStream>(stream).get()) == S_OK) reader->ReadXML(text.put());
}

}  // namespace vemo::fuzz
