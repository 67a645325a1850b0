#include "xml_copy.h"

namespace vemo::fuzz {
namespace {

void Walk(IXMLReader& reader) {
    reader.ReadVariant(Variant().put());
    Expect(reader.get_Attributes(ComPtr<IXMLAttributes>().put()) == S_OK);
    if (reader.OpenElement() != S_OK) return;
    do {
        Walk(reader);
    } while (reader.NextElement() == S_OK);
    Expect(reader.CloseElement() == S_OK);
}

}  // namespace

void Try(std::string_view input) {
    const auto reader = Create<IXMLReader>(CLSID_XMLReader);
    if (FAILED(reader->ReadFrom(StreamOf(input).get()))) return;
    Walk(*reader);

    // Markup that reads back gives itself again. That of XML 1.1 may hold characters that 1.0 has not.
    BString markup;
    BString again;
    Expect(reader->ReadXML(markup.put()) == S_OK);
    const auto second = Create<IXMLReader>(CLSID_XMLReader);
    if (SUCCEEDED(Query<IXMLReaderImpl>(second)->LoadXML(markup)))
        Expect(second->ReadXML(again.put()) == S_OK && again.view() == markup.view());

    // What our writer makes of the document reads back the same, but for what it leaves out.
    if (const auto copy = CopyOf(input)) Expect(Summaries(*copy) == AsWritten(Summaries(input)));

    // A reference can close a cycle, which only the objects' owner could take apart.
    if (markup.view().find(u" href=") != StringView::npos) return;
    const auto serializer = Create<IXMLSerializer>(CLSID_XMLSerializer);
    ComPtr<IUnknown> object;
    if (SUCCEEDED(serializer->ReadObject(reader.get(), nullptr, nullptr, object.put())) && object)
        serializer->SaveToString(object.get(), nullptr, nullptr, again.put());
}

}  // namespace vemo::fuzz
