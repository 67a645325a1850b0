#include <filesystem>
#include <fstream>

#include "xml_copy.h"

namespace vemo::fuzz {
namespace {

ComPtr<IXMLTextReader> ReaderOf(const std::string& path, std::string_view xml) {
    std::ofstream(path, std::ios::binary) << xml;
    auto reader = Create<IXMLTextReader>(CLSID_XMLTextReader);
    reader->ReadFrom(BString(ToUtf16(path)));
    return reader;
}

/// What the text reader tells of each element, as `Summaries` does without texts: reading the text of an element
/// passes over its children.
String Summaries(IXMLTextReader& reader) {
    String summaries;
    VARIANT_BOOL found = VARIANT_FALSE;
    HRESULT result = S_OK;
    for (; result == S_OK; result = reader.Read(&found)) {
        BString name;
        BString uri;
        ComPtr<IXMLAttributes> attributes;
        Expect(reader.get_LocalName(name.put()) == S_OK && reader.get_NamespaceURI(uri.put()) == S_OK);
        Expect(reader.get_Attributes(attributes.put()) == S_OK);
        summaries += Summary(name.view(), uri.view(), *attributes, {});
    }
    Expect(result == S_FALSE);
    return summaries;
}

}  // namespace

void Try(std::string_view input) {
    static const ScratchFolder folder;
    // What our writer makes of a document that the element reader has read, this reader reads back the same.
    if (const auto copy = CopyOf(input))
        Expect(Summaries(*ReaderOf(folder.path + "/copy.xml", *copy)) == AsWritten(Summaries(input, false)));

    const auto reader = ReaderOf(folder.path + "/input.xml", input);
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
