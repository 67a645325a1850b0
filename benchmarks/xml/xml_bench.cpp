#include <libxml/xmlwriter.h>
#include <unistd.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>

#include <filesystem>
#include <fstream>

#include "harness/harness.h"
#include "vemo/collections.h"
#include "vemo/xml.h"

namespace vemo::bench {
namespace {

/// Five elements each, and 5 MB in all.
constexpr int kRecords = 44'000;

ComPtr<IMemoryBlobStream> WriteDocument() {
    auto memory = Create<IMemoryBlobStream>(CLSID_MemoryBlobStream);
    const auto writer = Create<IXMLWriter>(CLSID_XMLWriter);
    const auto attributes = Create<IXMLAttributes>(CLSID_XMLAttributes);
    Check(writer->WriteTo(memory.get()));
    Check(attributes->AddAttribute(u"kind"_bstr, nullptr, u"well"_bstr));
    const auto element = [&](BSTR name, auto content, IXMLAttributes* list = nullptr) {
        Check(writer->WriteStartTag(name, nullptr, list, nullptr, VARIANT_FALSE));
        content();
        Check(writer->WriteEndTag());
    };
    const auto record = [&](int i) {
        element(u"Id"_bstr, [&] { Check(writer->WriteInteger(i)); });
        element(u"Name"_bstr, [&] { Check(writer->WriteText(u"Mill & Lane"_bstr)); });
        element(u"Depth"_bstr, [&] { Check(writer->WriteDouble(i * 0.25)); });
        element(u"Dry"_bstr, [&] { Check(writer->WriteBoolean(VARIANT_FALSE)); });
    };
    element(u"Records"_bstr, [&] {
        for (int i = 0; i < kRecords; ++i)
            element(
                u"Record"_bstr, [&] { record(i); }, attributes.get());
    });
    return memory;
}

void WriteWithLibxml() {
    xmlBuffer* buffer = xmlBufferCreate();
    xmlBufferSetAllocationScheme(buffer, XML_BUFFER_ALLOC_DOUBLEIT);
    xmlTextWriter* writer = xmlNewTextWriterMemory(buffer, 0);
    xmlTextWriterStartElement(writer, BAD_CAST "Records");
    for (int i = 0; i < kRecords; ++i) {
        xmlTextWriterStartElement(writer, BAD_CAST "Record");
        xmlTextWriterWriteAttribute(writer, BAD_CAST "kind", BAD_CAST "well");
        xmlTextWriterWriteElement(writer, BAD_CAST "Id", BAD_CAST std::to_string(i).c_str());
        xmlTextWriterWriteElement(writer, BAD_CAST "Name", BAD_CAST "Mill & Lane");
        char depth[32];
        std::snprintf(depth, sizeof depth, "%.17g", i * 0.25);
        xmlTextWriterWriteElement(writer, BAD_CAST "Depth", BAD_CAST depth);
        xmlTextWriterWriteElement(writer, BAD_CAST "Dry", BAD_CAST "false");
        xmlTextWriterEndElement(writer);
    }
    xmlTextWriterEndElement(writer);
    xmlFreeTextWriter(writer);
    xmlBufferFree(buffer);
}

/// Both walks take the name of every element and the text of every leaf.
void Walk(IXMLReader& reader) {
    BString text;
    Check(reader.get_LocalName(text.put()));
    if (reader.OpenElement() != S_OK) return Check(reader.ReadText(text.put()));
    do {
        Walk(reader);
    } while (reader.NextElement() == S_OK);
    Check(reader.CloseElement());
}

void Walk(const xercesc::DOMElement& element) {
    DoNotOptimize(element.getLocalName());
    const auto* child = element.getFirstElementChild();
    if (!child) DoNotOptimize(element.getTextContent());
    for (; child; child = child->getNextElementSibling()) Walk(*child);
}

void TreeReading(IMemoryBlobStream& document) {
    const auto ours = [&] {
        const auto reader = Create<IXMLReader>(CLSID_XMLReader);
        Check(Rewind(document));
        Check(reader->ReadFrom(&document));
        Walk(*reader);
    };
    const auto peer = [bytes = BytesOf(document)] {
        xercesc::XercesDOMParser parser;
        parser.setDoNamespaces(true);
        parser.parse(xercesc::MemBufInputSource(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), ""));
        Walk(*parser.getDocument()->getDocumentElement());
    };
    // First, while the heap holds no freed pages that either side could use unseen.
    Report("XMLReader, memory for 5 MB", PeakMemory(ours), "Xerces DOM", PeakMemory(peer), "MiB", CostAtMost(0.5));
    Compare("XMLReader, load and walk 5 MB", {ours}, "Xerces DOM", {peer}, SpeedAtLeast(2));
}

void ScanWithTextReader(const std::string& path) {
    const auto reader = Create<IXMLTextReader>(CLSID_XMLTextReader);
    Check(reader->ReadFrom(BString(ToUtf16(path))));
    VARIANT_BOOL found = VARIANT_TRUE;
    while (found) Check(reader->Read(&found));
}

void ScanWithSax(const std::string& path) {
    const std::unique_ptr<xercesc::SAX2XMLReader> parser(xercesc::XMLReaderFactory::createXMLReader());
    xercesc::DefaultHandler handler;
    parser->setFeature(xercesc::XMLUni::fgXercesSchema, false);
    parser->setContentHandler(&handler);
    parser->parse(path.c_str());
}

/// Saves and loads 100,000 objects with references on, in graphs of the given size.
Side RoundTrips(int graphSize) {
    constexpr int kObjects = 100'000;
    const auto graph = Create<IVariantArray>(CLSID_VarArray);
    for (int i = 0; i < graphSize; ++i) {
        const auto uid = Create<IUID>(CLSID_UID);
        Check(uid->Generate());
        Check(graph->Add(Variant(uid.get())));
    }
    Side side = Repeat(kObjects / graphSize, [graph] {
        const auto serializer = Create<IXMLSerializer>(CLSID_XMLSerializer);
        Check(Query<IXMLSerializerImpl>(serializer)->UseObjectReferences());
        BString xml;
        Check(serializer->SaveToString(graph.get(), nullptr, nullptr, xml.put()));
        Check(serializer->LoadFromString(xml, nullptr, nullptr, ComPtr<IUnknown>().put()));
    });
    side.operations = kObjects;
    return side;
}

}  // namespace

void RunBenchmarks() {
    xercesc::XMLPlatformUtils::Initialize();
    const auto document = WriteDocument();
    const std::string path = std::filesystem::temp_directory_path() / ("vemo-bench-" + std::to_string(getpid()));
    std::ofstream(path, std::ios::binary) << BytesOf(*document);
    const auto scan = [&] { ScanWithTextReader(path); };
    const auto sax = [&] { ScanWithSax(path); };

    TreeReading(*document);
    Compare("XMLTextReader, scan 5 MB", {scan}, "Xerces SAX2", {sax}, SpeedAtLeast(0.7));
    std::filesystem::remove(path);
    Compare("XMLWriter, write 5 MB", {WriteDocument}, "xmlTextWriter", {WriteWithLibxml}, SpeedAtLeast(1));
    Compare("XMLSerializer, per object of 100,000", RoundTrips(100'000), "of 1,000", RoundTrips(1'000), CostAtMost(2),
            5);
}

}  // namespace vemo::bench
