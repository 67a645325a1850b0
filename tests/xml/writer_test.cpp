#include <filesystem>

#include "documents.h"

namespace vemo::test {
namespace {

TEST(XMLWriter, NamesTakeTheEarliestPrefixThatIsStillInForce) {
    Output out;
    const auto open = [&](BSTR name, BSTR uri, const ComPtr<IXMLNamespaces>& declared = {},
                          IXMLAttributes* attributes = nullptr) {
        return out->WriteStartTag(name, uri, attributes, declared.get(), VARIANT_FALSE);
    };
    const auto attributes = Create<IXMLAttributes>(CLSID_XMLAttributes);
    ASSERT_OK(attributes->AddAttribute(u"k"_bstr, u"urn:x"_bstr, u"'<"_bstr));
    ASSERT_OK(attributes->AddAttribute(u"n"_bstr, nullptr, nullptr));

    ASSERT_OK(out->WriteXMLDeclaration());
    ASSERT_OK(open(u"r"_bstr, u"urn:x"_bstr, Declaring({{"a", "urn:x"}, {"", "urn:d"}}), attributes.get()));
    ASSERT_OK(open(u"s"_bstr, u"urn:x"_bstr, Declaring({{"b", "urn:x"}})));
    ASSERT_OK(open(u"t"_bstr, u"urn:x"_bstr, Declaring({{"a", "urn:y"}})));
    EXPECT_RESULT(open(u"u"_bstr, u"urn:x"_bstr, Declaring({{"b", "urn:y"}})), E_INVALIDARG);
    EXPECT_EQ(Get(out.writer, &IXMLWriter::LookupPrefix, u"urn:x"_bstr), u"b");
    ASSERT_OK(out->WriteStartTag(u"e"_bstr, u"urn:d"_bstr, nullptr, Declaring({{"z", "urn:z"}}).get(), VARIANT_TRUE));
    EXPECT_RESULT(out->LookupPrefix(u"urn:z"_bstr, BString().put()), E_INVALIDARG);
    for (int i = 0; i < 3; ++i) ASSERT_OK(out->WriteEndTag());
    EXPECT_RESULT(out->WriteEndTag(), E_UNEXPECTED);
    EXPECT_RESULT(open(u"r"_bstr, u"urn:x"_bstr), E_INVALIDARG);
    EXPECT_RESULT(open(u""_bstr, nullptr), E_INVALIDARG);
    EXPECT_EQ(out.Bytes(),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?><a:r a:k='&apos;&lt;' n='' xmlns:a='urn:x' xmlns='urn:d'>"
              "<a:s xmlns:b='urn:x'><b:t xmlns:a='urn:y'><e xmlns:z='urn:z'/></b:t></a:s></a:r>");

    // An attribute cannot use the default namespace; the tag stays half written and open.
    EXPECT_RESULT(open(u"h"_bstr, nullptr, Declaring({{"", "urn:x"}}), attributes.get()), E_INVALIDARG);
    EXPECT_OK(out->WriteEndTag());
    EXPECT_TRUE(out.Bytes().ends_with("<h </h>"));
}

TEST(XMLWriter, EscapesText) {
    using namespace std::literals;
    const struct {
        StringView text;
        VARIANT_BOOL normalize;
        std::string_view written;
    } kCases[] = {
        {u"x<y & 'z'>\"", VARIANT_FALSE, "x&lt;y &amp; &apos;z&apos;&gt;&quot;"},
        {u"a\r\nb\rc\r", VARIANT_FALSE, "a\r\nb\rc\r"},
        {u"a\r\nb\rc\r", VARIANT_TRUE, "a\nb\nc\n"},
        {u"\x01\t\xFFFF\n\xFFFEé\0z"sv, VARIANT_FALSE, "\t\né"},
        {u"😀\xD800", VARIANT_FALSE, "😀\uFFFD"},
    };
    for (const auto& [text, normalize, written] : kCases) {
        Output out;
        ASSERT_OK(out->put_NormalizeLineBreaks(normalize));
        ASSERT_OK(out->WriteText(BString(text)));
        EXPECT_EQ(out.Bytes(), written);
    }
}

TEST(XMLWriter, AnotherParserReadsLongTextsBack) {
    std::string text = "é";  // Puts surrogate pairs across the ends of the pieces.
    for (int i = 0; i < 3000; ++i) text += "😀";
    for (int i = 0; i < 3000; ++i) text += "a]]><&";
    std::string bytes(10'000, '\0');
    std::ranges::generate(bytes, [next = 0]() mutable { return char(next += 7); });
    Variant array = ByteArray(bytes);

    Output out;
    ASSERT_OK(out->WriteStartTag(u"r"_bstr, nullptr, nullptr, nullptr, VARIANT_FALSE));
    ASSERT_OK(out->WriteText(Text(text)));
    ASSERT_OK(out->WriteCDATA(Text(text)));
    ASSERT_OK(out->WriteRaw(u"<b>"_bstr));
    ASSERT_OK(out->WriteBinary(&array.parray));
    ASSERT_OK(out->WriteRaw(u"</b>"_bstr));
    ASSERT_OK(out->WriteEndTag());
    WriteFile(ScratchPath("out.xml"), out.Bytes());
    WriteFile(ScratchPath("bytes"), bytes);
    EXPECT_EQ(RunCommand("xmllint --nocdata --xpath 'string(/r/text())' out.xml"), text + text + "\n");
    EXPECT_EQ(RunCommand("xmllint --xpath 'string(/r/b)' out.xml"), RunCommand("base64 bytes"));
    EXPECT_TRUE(out.Bytes().ends_with("==</b></r>"));
}

TEST(XMLWriter, AnswersWhatKeepsItFromWriting) {
    const auto idle = Create<IXMLWriter3>(CLSID_XMLWriter);
    EXPECT_RESULT(idle->WriteInteger(1), E_UNEXPECTED);
    EXPECT_RESULT(idle->WriteRaw(nullptr), E_UNEXPECTED);
    EXPECT_RESULT(idle->WriteTo(nullptr), E_POINTER);

    Output out;
    const Variant currency(VT_CY, 1);
    const Variant empty;
    EXPECT_RESULT(out->WriteVariant(&currency), E_INVALIDARG);
    EXPECT_RESULT(out->WriteDate(1e9), E_INVALIDARG);
    EXPECT_RESULT(out->WriteRaw(nullptr), E_POINTER);
    EXPECT_OK(out->WriteVariant(&empty));
    EXPECT_EQ(out.Bytes(), "");

    // An object stream that wraps nothing fails every write.
    ASSERT_OK(out->WriteTo(Create<IStream>(CLSID_ObjectStream).get()));
    EXPECT_RESULT(out->WriteStartTag(u"a"_bstr, nullptr, nullptr, nullptr, VARIANT_FALSE), E_FAIL);
    EXPECT_RESULT(out->WriteText(u"a"_bstr), E_FAIL);
    EXPECT_RESULT(out->WriteDouble(1), E_FAIL);
    EXPECT_RESULT(out->WriteEndTag(), E_FAIL);
}

TEST(XMLStream, KeepsItsContentAsUtf8) {
    const auto stream = Create<IXMLStream>(CLSID_XMLStream);
    const auto content = [&] {
        SAFEARRAY* bytes = nullptr;
        Require(stream->SaveToBytes(&bytes));
        return Hex(TakeBytes(bytes));
    };
    const auto loadFile = [&](std::string_view hex) {
        WriteFile(ScratchPath("in"), FromHex(hex));
        return stream->LoadFromFile(PathText(ScratchPath("in")));
    };
    EXPECT_EQ(content(), "");
    EXPECT_OK(stream->LoadFromString(u"é"_bstr));
    EXPECT_RESULT(stream->LoadFromString(u""_bstr), S_FALSE);
    EXPECT_RESULT(As<IXMLStreamImpl>(stream)->LoadFromUTF8String(""), S_FALSE);
    EXPECT_EQ(content(), "C3 A9");

    EXPECT_OK(loadFile("FF FE 61 00 62"));
    EXPECT_EQ(content(), "61");
    Variant utf16 = ByteArray(FromHex("FF FE 61 00"));
    EXPECT_OK(stream->LoadFromBytes(&utf16.parray));
    EXPECT_EQ(content(), "EF BB BF 61");
    EXPECT_OK(loadFile("EF BB BF 3C 61 2F 3E"));
    EXPECT_EQ(Get(stream, &IXMLStream::SaveToString), u"\uFEFF<a/>");
    EXPECT_OK(Create<IXMLReader>(CLSID_XMLReader)->ReadFrom(stream.get()));

    EXPECT_RESULT(loadFile(""), E_FAIL);
    EXPECT_RESULT(loadFile("FF FE"), E_FAIL);
    EXPECT_RESULT(stream->LoadFromFile(PathText(ScratchPath("missing"))), E_INVALIDARG);
}

TEST(XMLStream, ASaveThatFailsLeavesTheOldFile) {
    const std::string path = ScratchPath("saved/doc.xml");
    WriteFile(path, "<old/>");
    const std::string content = "<a>" + std::string(200'000, 'x') + "</a>";
    const auto stream = Create<IXMLStream>(CLSID_XMLStream);
    ASSERT_OK(stream->LoadFromString(Text(content)));
    SweepWrites([&] {
        const HRESULT result = stream->SaveToFile(PathText(path));
        const auto files = std::distance(std::filesystem::directory_iterator(ScratchPath("saved")), {});
        const std::string saved = ReadFile(path);
        if (files != 1) return kWrongResult;
        if (FAILED(result)) return saved == "<old/>" ? result : kWrongResult;
        return saved == content ? result : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
