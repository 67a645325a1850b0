/*
 * Measures the XML reader, text reader, writer and serializer, the first three against Xerces or
 * libxml2 on a generated document. RunBenchmarks starts both peer libraries, builds the document
 * in memory, saves a copy to a temporary file and hands pairs of callables to the harness.
 * TreeReading works from memory, the scans start from the file, and WriteDocument serves again as
 * the workload of the writing comparison. For the two libxml2 readers, a check compares counts
 * that both sides leave in captured locals.
 */
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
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
#include "harness/xml_scanner.h"
#include "vemo/collections.h"
#include "vemo/xml.h"

namespace vemo::bench {
namespace {

/// Five elements each, and 5 MB in all.
constexpr int kRecords = 44'000;

// One attribute list serves all the records, while the other elements pass null and carry no
// attributes. The element helper writes a start tag, runs its content callable and then writes the
// end tag, so nested calls give nested XML. The document holds 1 + 5 * 44,000 = 220,001 elements.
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
        // Seventeen significant digits take at most 24 characters in this format, with sign, point
        // and exponent, so 32 bytes suffice. Quarters are exact in binary, so record 3 gives 0.75
        // without stray digits.
        std::snprintf(depth, sizeof depth, "%.17g", i * 0.25);
        xmlTextWriterWriteElement(writer, BAD_CAST "Depth", BAD_CAST depth);
        xmlTextWriterWriteElement(writer, BAD_CAST "Dry", BAD_CAST "false");
        xmlTextWriterEndElement(writer);
    }
    xmlTextWriterEndElement(writer);
    // The writer goes first, since freeing it flushes pending output into the buffer, which must
    // still exist.
    xmlFreeTextWriter(writer);
    xmlBufferFree(buffer);
}

/// What both sides must agree on after a walk.
struct Census {
    std::size_t elements = 0;
    std::size_t textUnits = 0;  ///< Of the leaves, in UTF-16.

    bool operator==(const Census&) const = default;
};

/// After each run of a peer: its walk agrees with ours of the same turn.
std::string Disagreement(const Census& ours, const Census& peer) {
    // Two walks that found nothing would be equal too, so the count must also be above zero.
    return ours == peer && ours.elements > 0 ? std::string() : "the walks disagree";
}

std::size_t Utf16Length(const xmlChar* text) {
    std::size_t units = 0;
    // Continuation bytes have the form 10xxxxxx and add nothing; other bytes start a character and
    // add one unit. Four-byte sequences start at 0xF0 or above and need a surrogate pair, so they
    // add two. The bytes C3 A9 give 1, and F0 9F 98 80 give 2.
    for (; *text; ++text) units += (*text & 0xC0) != 0x80 ? 1 + (*text >= 0xF0) : 0;
    return units;
}

/// All walks take the name of every element and the text of every leaf.
void Walk(IXMLReader& reader, Census& census) {
    BString text;
    Check(reader.get_LocalName(text.put()));
    ++census.elements;
    // Without S_OK there is no child to enter, and the element is treated as a leaf. After S_OK
    // the reader stands on the first child, so the loop visits it before asking for the next.
    // CloseElement returns to the parent, from which the caller's own NextElement goes on.
    if (reader.OpenElement() != S_OK) {
        Check(reader.ReadText(text.put()));
        census.textUnits += text.view().size();
        return;
    }
    do {
        Walk(reader, census);
    } while (reader.NextElement() == S_OK);
    Check(reader.CloseElement());
}

/// The text of a leaf is read where it lies, as a user of the tree would.
void Walk(const xmlNode& element, Census& census) {
    DoNotOptimize(element.name);
    ++census.elements;
    // The first pass only finds out whether there are child elements. Text that lies beside child
    // elements is left out, as in the walk over IXMLReader, which reads the text of leaves alone.
    bool isLeaf = true;
    for (const xmlNode* child = element.children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        isLeaf = false;
        Walk(*child, census);
    }
    if (!isLeaf) return;
    for (const xmlNode* child = element.children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) census.textUnits += Utf16Length(child->content);
    }
}

// Keeps no census, so its result is not compared; DoNotOptimize keeps the names and leaf texts
// from being dropped as unused.
void Walk(const xercesc::DOMElement& element) {
    DoNotOptimize(element.getLocalName());
    const auto* child = element.getFirstElementChild();
    if (!child) DoNotOptimize(element.getTextContent());
    for (; child; child = child->getNextElementSibling()) Walk(*child);
}

void TreeReading(IMemoryBlobStream& document) {
    Census census;
    const auto ours = [&] {
        const auto reader = Create<IXMLReader>(CLSID_XMLReader);
        Check(document.Seek(0, STREAM_SEEK_SET, nullptr));
        Check(reader->ReadFrom(&document));
        // The walk only adds to the census, so each run starts from zero; a second run would
        // otherwise end at 440,002 elements.
        census = {};
        Walk(*reader, census);
    };
    const std::string bytes = ContentOf(document);
    const auto peer = [&] {
        // The parser owns the tree, so the walk must finish before the parser leaves scope, and
        // freeing the tree is part of each run.
        xercesc::XercesDOMParser parser;
        parser.setDoNamespaces(true);
        parser.parse(xercesc::MemBufInputSource(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), ""));
        Walk(*parser.getDocument()->getDocumentElement());
    };
    Census peerCensus;
    const auto compactTree = [&] {
        xmlDoc* const tree = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                           XML_PARSE_COMPACT | XML_PARSE_NONET);
        Check(tree ? S_OK : E_FAIL);
        peerCensus = {};
        Walk(*xmlDocGetRootElement(tree), peerCensus);
        xmlFreeDoc(tree);
    };
    // The check and both callables share the censuses by reference, so this Side must not outlive
    // the function.
    const Side compact{compactTree, 1, [&] { return Disagreement(census, peerCensus); }};
    // First, while the heap holds no freed pages that either side could use unseen.
    Report("XMLReader, memory for 5 MB", PeakMemory(ours), "Xerces DOM", PeakMemory(peer), "MiB", CostAtMost(0.5));
    Compare("XMLReader, load and walk 5 MB", {ours}, "Xerces DOM", {peer}, SpeedAtLeast(2));
    Compare("XMLReader, load and walk 5 MB", {ours}, "libxml2 compact", compact, SpeedAtLeast(1));
    Compare("XMLReader, load and walk 5 MB", {ours}, "Xerces scanner alone", {[&] { ScanAlone(bytes); }},
            CostAtMost(2.5));
}

/// Answers the number of elements.
std::size_t ScanWithTextReader(const std::string& path) {
    const auto reader = Create<IXMLTextReader>(CLSID_XMLTextReader);
    Check(reader->ReadFrom(BString(ToUtf16(path))));
    std::size_t elements = 1;  // It stands on the document element.
    VARIANT_BOOL found = VARIANT_TRUE;
    while (found) {
        Check(reader->Read(&found));
        // VARIANT_TRUE is -1, so the outcome of the comparison is added and not the value itself.
        // The last Read clears found and adds 0.
        elements += found != VARIANT_FALSE;
    }
    return elements;
}

/// Reads the file as ours does, and scans it in memory.
std::size_t ScanWithLibxmlReader(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    xmlTextReader* const reader =
        xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    std::size_t elements = 0;
    int result = 0;
    // The reader returns 1 for a node, 0 at the end and -1 on an error. Nodes include text and end
    // tags, so the type is tested to count an element once.
    while ((result = xmlTextReaderRead(reader)) == 1)
        elements += xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT;
    xmlFreeTextReader(reader);
    Check(result == 0 ? S_OK : E_FAIL);
    return elements;
}

// The base handler ignores the content events, so the time goes into parsing and dispatching them,
// with schema processing off.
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
    // Either size handles 100,000 objects: one round of 100,000, or 100 rounds of 1,000. The graph
    // size must divide 100,000, or the division drops a remainder that operations still counts.
    // The callable holds its own reference to the graph because the returned Side outlives this
    // function.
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
    xmlInitParser();
    const auto document = WriteDocument();
    const std::string path = std::filesystem::temp_directory_path() / ("vemo-bench-" + std::to_string(getpid()));
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // scan opens it.
    std::ofstream(path, std::ios::binary) << ContentOf(*document);
    std::size_t elements = 0;
    std::size_t peerElements = 0;
    const auto scan = [&] { elements = ScanWithTextReader(path); };
    const auto sax = [&] { ScanWithSax(path); };
    const Side libxmlScan{
        [&] { peerElements = ScanWithLibxmlReader(path); }, 1,
        [&] { return elements == peerElements ? std::string() : "the readers count different elements"; }};

    TreeReading(*document);
    Compare("XMLTextReader, scan 5 MB", {scan}, "Xerces SAX2", {sax}, SpeedAtLeast(0.7));
    Compare("XMLTextReader, scan 5 MB", {scan}, "libxml2 text reader", libxmlScan, SpeedAtLeast(0.9));
    std::filesystem::remove(path);
    Compare("XMLWriter, write 5 MB", {WriteDocument}, "xmlTextWriter", {WriteWithLibxml}, SpeedAtLeast(1));
    Compare("XMLSerializer, per object of 100,000", RoundTrips(100'000), "of 1,000", RoundTrips(1'000), CostAtMost(2),
            5);
}

}  // namespace vemo::bench
