/*
 * Times reading and writing SOAP messages against Xerces and libxml2, and sanitising HTML against
 * Gumbo. The decoding and writing parts also compare our result with that of libxml2, and end the
 * program if they differ. Inputs are built ahead of the timing, so a row pays only for the work it
 * names. The row for hostile HTML has no outside peer: it sets the sanitiser against itself on a
 * text a tenth as long, to show how the cost grows.
 */
#include <fmt/format.h>
#include <gumbo.h>
#include <libxml/parser.h>
#include <libxml/xmlwriter.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "harness/harness.h"
#include "harness/xml_scanner.h"
#include "vemo/messages.h"
#include "vemo/xml.h"

namespace vemo::bench {
namespace {

// Each record holds typed values, an escaped ampersand, a nested element and a nil one, so a
// reader has to deal with prefixes, entities and depth. The last record and the closing tags go
// past `size`.
std::string SoapAnswer(std::size_t size) {
    std::string xml = R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/")"
                      R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:tns="urn:maps")"
                      R"( xmlns:xsd="http://www.w3.org/2001/XMLSchema"><soap:Body><tns:QueryResponse><Records>)";
    for (int i = 0; xml.size() < size; ++i) {
        xml += fmt::format(R"(<Record xsi:type="tns:Record"><Id xsi:type="xsd:int">{}</Id>)"
                           R"(<Name xsi:type="xsd:string">Parcel {} &amp; garden</Name><Shape xsi:type="tns:Point">)"
                           R"(<X>{}</X><Y>{}</Y></Shape><Note xsi:nil="true"/></Record>)",
                           i, i % 1000, i * 0.37, i / 7.0);
    }
    return xml + "</Records></tns:QueryResponse></soap:Body></soap:Envelope>";
}

void Decoding() {
    const std::string xml = SoapAnswer(5'000'000);
    const auto stream = StreamOf(xml);
    // Rewinds the stream that the runs share and decodes into a new message, whose creation and
    // release are part of the time.
    const auto decode = [&] {
        Check(stream->Seek(0, STREAM_SEEK_SET, nullptr));
        Check(Create<ISystemMessage>(CLSID_Message)->ReadXML(stream.get()));
    };
    // Xerces must be initialised before any of its objects is made, including those in ScanAlone.
    xercesc::XMLPlatformUtils::Initialize();
    const auto buildDom = [&] {
        // The parser owns the DOM and frees it at the end of the run, so the row includes that, as
        // the libxml2 row includes xmlFreeDoc.
        xercesc::XercesDOMParser parser;
        parser.setDoNamespaces(true);
        parser.parse(xercesc::MemBufInputSource(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "answer"));
        Check(parser.getErrorCount() == 0 ? S_OK : E_FAIL);
    };
    const auto buildTree = [&] {
        xmlDoc* const tree = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "answer", nullptr,
                                           XML_PARSE_COMPACT | XML_PARSE_NONET);
        Check(tree ? S_OK : E_FAIL);
        xmlFreeDoc(tree);
    };
    Compare("decode a 5 MB SOAP answer", {decode}, "Xerces DOM", {buildDom}, SpeedAtLeast(1.5));
    Compare("decode a 5 MB SOAP answer", {decode}, "libxml2", {buildTree}, SpeedAtLeast(1));
    // Scanning with no listener is the least that a reader on this scanner can cost. The decoder
    // may take three times that.
    Compare("decode a 5 MB SOAP answer", {decode}, "Xerces scanner alone", {[&] { ScanAlone(xml); }}, CostAtMost(3));

    // Both see one answer of that name, whose records are all there.
    const auto message = Create<ISystemMessage>(CLSID_Message);
    Check(stream->Seek(0, STREAM_SEEK_SET, nullptr));
    Check(message->ReadXML(stream.get()));
    BString name;
    Check(message->get_Name(name.put()));
    ComPtr<IXMLSerializeData> parameters;
    Check(message->get_Parameters(parameters.put()));
    LONG count = 0;
    Check(parameters->get_Count(&count));
    xmlDoc* const tree = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "answer", nullptr, XML_PARSE_NONET);
    // Goes from the envelope to its body and on to QueryResponse, whose name is stored without the
    // prefix. Its one child element is Records, so both counts are 1. If the parse failed, null
    // passes through these calls and the comparison comes out false.
    const xmlNode* answer = xmlFirstElementChild(xmlFirstElementChild(xmlDocGetRootElement(tree)));
    const bool agree = answer && ToUtf16(reinterpret_cast<const char*>(answer->name)) == name.view() &&
                       static_cast<LONG>(xmlChildElementCount(const_cast<xmlNode*>(answer))) == count;
    // Freed only after the comparison, because `answer` points into the tree.
    xmlFreeDoc(tree);
    Check(agree ? S_OK : E_FAIL);
}

/// A call of a few thousand records, each a name, a number and a measure. The measures have short exact digits, which
/// any writer gives alike.
constexpr int kCallRecords = 12'000;
constexpr std::string_view kCallUri = "urn:maps";

// The ampersand and the angle brackets make both writers escape each name. WriteCallWithLibxml
// must use the same format, as the outputs are compared byte by byte.
BString RecordName(int i) { return BString(ToUtf16(fmt::format("Parcel {} & garden <{}>", i % 1000, i))); }

std::string WriteCall(ISystemMessage& call) {
    const auto stream = StreamOf({});
    Check(call.WriteXML(stream.get()));
    return ContentOf(*stream);
}

/// The same envelope, with the same declarations, names and texts.
std::string WriteCallWithLibxml() {
    xmlBuffer* const buffer = xmlBufferCreate();
    // Doubling the buffer saves the peer from copying its text again and again on the way to 1 MB.
    xmlBufferSetAllocationScheme(buffer, XML_BUFFER_ALLOC_DOUBLEIT);
    xmlTextWriter* const writer = xmlNewTextWriterMemory(buffer, 0);
    // libxml2 needs text that ends in a null, which a string_view does not promise. The temporary
    // string lasts until the call returns.
    const auto attribute = [&](const char* name, std::string_view value) {
        xmlTextWriterWriteAttribute(writer, BAD_CAST name, BAD_CAST std::string(value).c_str());
    };
    // Written raw because the library's own declaration has other spacing and a line break, and
    // the bytes must equal ours. The order of the attributes below matters for the same reason.
    xmlTextWriterWriteRaw(writer, BAD_CAST R"(<?xml version="1.0" encoding="utf-8" ?>)");
    xmlTextWriterStartElement(writer, BAD_CAST "soap:Envelope");
    attribute("xmlns:soap", "http://schemas.xmlsoap.org/soap/envelope/");
    attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    attribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
    attribute("xmlns:tns", kCallUri);
    attribute("xmlns:vemo", "urn:vemo:schemas:370");
    xmlTextWriterStartElement(writer, BAD_CAST "soap:Body");
    xmlTextWriterStartElement(writer, BAD_CAST "tns:Submit");
    // The longest text, "Parcel 999 & garden <11999>", has 27 characters. format_to adds no
    // terminating null, so each use stores one where the output ended.
    char text[64];
    for (int i = 0; i < kCallRecords; ++i) {
        *fmt::format_to(text, "Parcel {} & garden <{}>", i % 1000, i) = 0;
        xmlTextWriterWriteElement(writer, BAD_CAST "Name", BAD_CAST text);
        *fmt::format_to(text, "{}", i) = 0;
        xmlTextWriterWriteElement(writer, BAD_CAST "Id", BAD_CAST text);
        *fmt::format_to(text, "{}", i * 0.125) = 0;
        xmlTextWriterWriteElement(writer, BAD_CAST "Area", BAD_CAST text);
    }
    // Closes the three elements that are still open.
    xmlTextWriterEndDocument(writer);
    // Freed before the buffer is read, so that nothing the writer still holds is left out. The
    // buffer is not the writer's own and is freed separately.
    xmlFreeTextWriter(writer);
    std::string bytes(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    // Ending the document adds a line break that our output does not have.
    if (bytes.ends_with('\n')) bytes.pop_back();
    return bytes;
}

void Writing() {
    const auto call = Create<ISystemMessage>(CLSID_Message);
    Check(call->put_Name(u"Submit"_bstr));
    Check(call->put_NamespaceURI(BString(ToUtf16(kCallUri))));
    ComPtr<IXMLSerializeData> parameters;
    Check(call->get_Parameters(parameters.put()));
    for (int i = 0; i < kCallRecords; ++i) {
        Check(parameters->AddString(u"Name"_bstr, RecordName(i)));
        Check(parameters->AddInteger(u"Id"_bstr, i));
        Check(parameters->AddDouble(u"Area"_bstr, i * 0.125));
    }
    // The same envelope, byte for byte, or the program ends before anything is timed.
    Check(WriteCall(*call) == WriteCallWithLibxml() ? S_OK : E_FAIL);
    Compare("write a SOAP call of 1 MB", {[&] { DoNotOptimize(WriteCall(*call)); }}, "libxml2 text writer",
            {[] { DoNotOptimize(WriteCallWithLibxml()); }}, SpeedAtLeast(1));
}

// Adds whole pieces only, so the text can run over: "<i></i>" for 500,000 gives 71,429 pieces and
// 500,003 characters. An empty piece would never end the loop.
std::string Repeated(std::string_view piece, std::size_t size) {
    std::string text;
    while (text.size() < size) text += piece;
    return text;
}

void Sanitize(BSTR text, VARIANT_BOOL repair) {
    BString result;
    Check(Create<IXssPrevention>(CLSID_XssPrevention)->Sanitize(text, repair, result.put()));
}

/// Texts that make a backtracking or rescanning reader quadratic, through every mode.
Side Hostile(std::size_t size) {
    std::vector<BString> texts;
    for (const char* piece : {"<", ">x", "<!--", "&", "<b>", "<i></i>"})
        texts.emplace_back(ToUtf16(Repeated(piece, size)));
    // These stay inside one tag, so they strain the reading of attributes: names without values,
    // quotes opened over and over, and character references that are never finished.
    for (const char* piece : {"a", "a=", "alt='", " href=&#1"})
        texts.emplace_back(ToUtf16("<a " + Repeated(piece, size) + ">"));
    // The texts are captured by value, since the side outlives this function.
    return {[texts] {
        for (const BString& text : texts) {
            Sanitize(text, VARIANT_FALSE);
            Sanitize(text, VARIANT_TRUE);
            VARIANT_BOOL clean = VARIANT_FALSE;
            Check(Create<IXssPrevention>(CLSID_XssPrevention)->IsClean(text, &clean));
        }
    }};
}

void Sanitising() {
    const std::string page = Repeated(
        "<div align=center onclick='go()'><p style=\"margin:0\">The <b>north</b> parcel &amp; its garden were sold in "
        "May: see <a href=\"https://maps.example/p?id=7&v=2\" target=_blank>the map</a>.</p><img src='a.png' "
        "alt=\"plan\">"
        "<!-- note --><script>track()</script><ul><li>one</li><li>two</li></ul></div>\n",
        1'000'000);
    // Converted here, so that the row does not pay for it. Gumbo reads the UTF-8 page directly.
    const BString text(ToUtf16(page));
    const auto parse = [&] {
        gumbo_destroy_output(&kGumboDefaultOptions,
                             gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size()));
    };
    Compare("sanitise and repair 1 MB", {[&] { Sanitize(text, VARIANT_TRUE); }}, "Gumbo parse", {parse},
            SpeedAtLeast(1));
    // Ten times the text costs about 10 times as much if the work is linear, and about 100 times
    // if it is quadratic. A limit of 15 tells the two apart and leaves room for noise.
    Compare("hostile HTML of 500,000 characters", Hostile(500'000), "of 50,000", Hostile(50'000), CostAtMost(15));
}

}  // namespace

void RunBenchmarks() {
    xmlInitParser();
    Decoding();
    Writing();
    Sanitising();
}

}  // namespace vemo::bench
