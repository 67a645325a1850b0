#include <filesystem>
#include <fstream>

#include "fuzzing.h"
#include "vemo/xml.h"

namespace vemo::fuzz {
namespace {

/// Private, because a document can include the files beside it.
struct Folder {
    Folder() { Expect(mkdtemp(path.data()) != nullptr); }
    ~Folder() { std::filesystem::remove_all(path); }

    std::string path = std::filesystem::temp_directory_path() / "vemo-fuzz-XXXXXX";
};

}  // namespace

void Try(std::string_view input) {
    static const Folder folder;
    const std::string path = folder.path + "/input.xml";
    std::ofstream(path, std::ios::binary) << input;

    const auto reader = Create<IXMLTextReader>(CLSID_XMLTextReader);
    reader->ReadFrom(BString(ToUtf16(path)));
    VARIANT_BOOL found = VARIANT_FALSE;
    std::size_t turn = input.size();
    do {
        reader->get_Attributes(ComPtr<IXMLAttributes>().put());
        reader->get_Namespaces(ComPtr<IXMLNamespaces>().put());
        switch (turn++ % 6) {
            case 0: reader->ReadElement(BString().put()); break;
            case 1: reader->ReadVariant(Variant().put()); break;
            case 2: reader->SkipToEndElement(); break;
            default: break;
        }
    } while (reader->Read(&found) == S_OK);
}

}  // namespace vemo::fuzz
