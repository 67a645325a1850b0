#include <gumbo.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "harness/harness.h"
#include "hubkit/format.h"
#include "vemo/messages.h"

namespace vemo::bench {
namespace {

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
    ComPtr<IMemoryBlobStream> stream;
    Check(CreateBlobStream(xml, stream));
    const auto decode = [&] {
        Check(Rewind(*stream));
        Check(Create<ISystemMessage>(CLSID_Message)->ReadXML(stream.get()));
    };
    xercesc::XMLPlatformUtils::Initialize();
    const auto buildDom = [&] {
        xercesc::XercesDOMParser parser;
        parser.setDoNamespaces(true);
        parser.parse(xercesc::MemBufInputSource(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "answer"));
        Check(parser.getErrorCount() == 0 ? S_OK : E_FAIL);
    };
    Compare("decode a 5 MB SOAP answer", {decode}, "Xerces DOM", {buildDom}, SpeedAtLeast(1.5));
}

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
    for (const char* piece : {"a", "a=", "alt='", " href=&#1"})
        texts.emplace_back(ToUtf16("<a " + Repeated(piece, size) + ">"));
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
    const BString text(ToUtf16(page));
    const auto parse = [&] {
        gumbo_destroy_output(&kGumboDefaultOptions,
                             gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size()));
    };
    Compare("sanitise and repair 1 MB", {[&] { Sanitize(text, VARIANT_TRUE); }}, "Gumbo parse", {parse},
            SpeedAtLeast(1));
    Compare("hostile HTML of 500,000 characters", Hostile(500'000), "of 50,000", Hostile(50'000), CostAtMost(15));
}

}  // namespace

void RunBenchmarks() {
    Decoding();
    Sanitising();
}

}  // namespace vemo::bench
