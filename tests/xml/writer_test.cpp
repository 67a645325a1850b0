/*
 * Checks what the XML writer puts out, byte by byte or through xmllint and Python, and how the XML
 * stream loads, converts and saves its content. Most writer cases send start tags, text and end
 * tags into an Output and compare its bytes. The writer keeps a stack of open tags with the
 * namespaces each declares, so the order of calls decides which prefixes are in force. A refused
 * tag must leave both the bytes and that stack as they were, which several cases prove by
 * comparing bytes or ending a tag afterwards.
 */
#include <filesystem>

#include "documents.h"

namespace vemo::test {
namespace {

TEST(XMLWriter, NamesTakeTheEarliestPrefixThatIsStillInForce) {
    Output out;
    // Leaves the tag open, so its declarations stay in force for the tags that follow until
    // WriteEndTag.
    const auto open = [&](BSTR name, BSTR uri, const ComPtr<IXMLNamespaces>& declared = {},
                          IXMLAttributes* attributes = nullptr) {
        return out->WriteStartTag(name, uri, attributes, declared.get(), VARIANT_FALSE);
    };
    const auto attributes = Create<IXMLAttributes>(CLSID_XMLAttributes);
    ASSERT_OK(attributes->AddAttribute(u"k"_bstr, u"urn:x"_bstr, u"'<"_bstr));
    // With neither namespace nor value the attribute is still written, as n=''.
    ASSERT_OK(attributes->AddAttribute(u"n"_bstr, nullptr, nullptr));

    ASSERT_OK(out->WriteXMLDeclaration());
    ASSERT_OK(open(u"r"_bstr, u"urn:x"_bstr, Declaring({{"a", "urn:x"}, {"", "urn:d"}}), attributes.get()));
    // Both a and b now stand for urn:x; a was declared first and is still valid, so the tag
    // becomes a:s.
    ASSERT_OK(open(u"s"_bstr, u"urn:x"_bstr, Declaring({{"b", "urn:x"}})));
    // Here a is bound to urn:y, which hides its outer meaning, so b is the earliest prefix left
    // and the tag becomes b:t.
    ASSERT_OK(open(u"t"_bstr, u"urn:x"_bstr, Declaring({{"a", "urn:y"}})));
    // With b rebound as well, no prefix for urn:x is left. The refusal must also take back the new
    // meaning of b, which the lookup on the next line shows.
    EXPECT_RESULT(open(u"u"_bstr, u"urn:x"_bstr, Declaring({{"b", "urn:y"}})), E_INVALIDARG);
    EXPECT_EQ(Get(out.writer, &IXMLWriter::LookupPrefix, u"urn:x"_bstr), u"b");
    // An element may use the default namespace, so e has no prefix. Being empty it closes at once,
    // and z is out of force by the next call.
    ASSERT_OK(out->WriteStartTag(u"e"_bstr, u"urn:d"_bstr, nullptr, Declaring({{"z", "urn:z"}}).get(), VARIANT_TRUE));
    EXPECT_RESULT(out->LookupPrefix(u"urn:z"_bstr, BString().put()), E_INVALIDARG);
    // Only r, s and t are open: the refused u and the empty e added nothing to the stack.
    for (int i = 0; i < 3; ++i) ASSERT_OK(out->WriteEndTag());
    EXPECT_RESULT(out->WriteEndTag(), E_UNEXPECTED);
    EXPECT_RESULT(open(u"r"_bstr, u"urn:x"_bstr), E_INVALIDARG);
    EXPECT_RESULT(open(u""_bstr, nullptr), E_INVALIDARG);
    EXPECT_EQ(out.Bytes(),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?><a:r a:k='&apos;&lt;' n='' xmlns:a='urn:x' xmlns='urn:d'>"
              "<a:s xmlns:b='urn:x'><b:t xmlns:a='urn:y'><e xmlns:z='urn:z'/></b:t></a:s></a:r>");

    // An attribute cannot use the default namespace; nothing of the tag is written, and nothing stays open.
    const std::string before = out.Bytes();
    EXPECT_RESULT(open(u"h"_bstr, nullptr, Declaring({{"", "urn:x"}}), attributes.get()), E_INVALIDARG);
    EXPECT_RESULT(out->WriteEndTag(), E_UNEXPECTED);
    EXPECT_EQ(out.Bytes(), before);
}

TEST(XMLWriter, RefusesWhatIsNoNameAndWritesNothing) {
    Output out;
    const auto attribute = [](const char* name, const char* uri = nullptr) {
        auto list = Create<IXMLAttributes>(CLSID_XMLAttributes);
        Require(list->AddAttribute(Text(name), uri ? Text(uri) : BString(), u"v"_bstr));
        return list;
    };
    // Writes empty elements, so nothing stays open between calls and declarations last for one tag
    // only.
    const auto open = [&](const char* name, const char* uri = nullptr, const ComPtr<IXMLAttributes>& attributes = {},
                          const ComPtr<IXMLNamespaces>& declared = {}) {
        return out->WriteStartTag(Text(name), uri ? Text(uri) : BString(), attributes.get(), declared.get(),
                                  VARIANT_TRUE);
    };
    ASSERT_OK(open("r", nullptr, {}, Declaring({{"p", "urn:p"}})));
    // The literal with \x01 is split because a hex escape takes in every hex digit after it, and
    // "b" is one.
    for (const char* name : {"", "a b", "a<b", "1a", "-a", "a/",
                             "a\x01"
                             "b",
                             ":a", "a:", "a:b:c", "xmlns:a"}) {
        EXPECT_RESULT(open(name), E_INVALIDARG) << name;
        if (*name) {
            EXPECT_RESULT(open("e", nullptr, attribute(name)), E_INVALIDARG) << name;
        }
    }
    EXPECT_RESULT(open("e", nullptr, attribute("xmlns")), E_INVALIDARG);  // Declarations go in their own list.
    EXPECT_RESULT(open("a:b", "urn:p"), E_INVALIDARG);
    EXPECT_RESULT(open("e", nullptr, attribute("a:b", "urn:p")), E_INVALIDARG);
    EXPECT_RESULT(open("q:e"), E_INVALIDARG);  // A prefix that is not declared.
    EXPECT_RESULT(open("e", nullptr, attribute("q:k")), E_INVALIDARG);
    constexpr auto kXmlUri = "http://www.w3.org/XML/1998/namespace", kXmlnsUri = "http://www.w3.org/2000/xmlns/";
    // Prefixes must be plain names and xmlns cannot be declared. Only the default namespace may be
    // bound to an empty URI, xml cannot be given another URI, and the URIs of xml and xmlns cannot
    // be bound to another prefix or be the default.
    for (const auto& [prefix, uri] : {std::pair{"1p", "urn:p"},
                                      {"a b", "urn:p"},
                                      {"xmlns", "urn:p"},
                                      {"q", ""},
                                      {"xml", "urn:p"},
                                      {"q", kXmlUri},
                                      {"", kXmlUri},
                                      {"q", kXmlnsUri},
                                      {"", kXmlnsUri}})
        EXPECT_RESULT(open("e", nullptr, {}, Declaring({{prefix, uri}})), E_INVALIDARG) << prefix << " " << uri;
    EXPECT_EQ(out.Bytes(), "<r xmlns:p='urn:p'/>");
    EXPECT_RESULT(out->WriteEndTag(), E_UNEXPECTED);

    // The prefix xml is in force without a declaration.
    ASSERT_OK(open("é-a.b_c", nullptr, attribute("xml:lang")));
    // Binding the empty prefix to an empty URI is allowed, as it undeclares the default namespace.
    // Attributes are written before declarations.
    ASSERT_OK(open("p:e", nullptr, attribute("k", "urn:p"), Declaring({{"p", "urn:p"}, {"", ""}})));
    EXPECT_EQ(out.Bytes(), "<r xmlns:p='urn:p'/><é-a.b_c xml:lang='v'/><p:e p:k='v' xmlns:p='urn:p' xmlns=''/>");
}

TEST(XMLWriter, RefusesATagThatNamesAnAttributeTwice) {
    Output out;
    // Two prefixes for one namespace stay in force while r is open, so p:k and q:k name the same
    // attribute.
    ASSERT_OK(out->WriteStartTag(u"r"_bstr, nullptr, nullptr, Declaring({{"p", "urn:p"}, {"q", "urn:p"}}).get(),
                                 VARIANT_FALSE));
    const std::string before = out.Bytes();
    using Attribute = std::pair<const char*, const char*>;
    const auto open = [&](std::initializer_list<Attribute> attributes, const ComPtr<IXMLNamespaces>& declared = {}) {
        const auto list = Create<IXMLAttributes>(CLSID_XMLAttributes);
        for (const auto& [name, uri] : attributes) Require(list->AddAttribute(Text(name), Text(uri), u"v"_bstr));
        return out->WriteStartTag(u"e"_bstr, nullptr, list.get(), declared.get(), VARIANT_TRUE);
    };
    // The same name, or two names for one namespace and local name.
    EXPECT_RESULT(open({{"k", ""}, {"k", ""}}), E_INVALIDARG);
    EXPECT_RESULT(open({{"k", "urn:p"}, {"k", "urn:p"}}), E_INVALIDARG);
    // A duplicate shows only after prefixes are resolved: p:k and k in urn:p look different but
    // are the same name.
    EXPECT_RESULT(open({{"p:k", ""}, {"k", "urn:p"}}), E_INVALIDARG);
    EXPECT_RESULT(open({{"p:k", ""}, {"q:k", ""}}), E_INVALIDARG);
    // The prefix s is declared on this very tag, so the tag's own declarations must be in force
    // before its attributes are compared.
    EXPECT_RESULT(open({{"s:k", ""}, {"k", "urn:s"}}, Declaring({{"s", "urn:s"}})), E_INVALIDARG);
    EXPECT_RESULT(open({}, Declaring({{"s", "urn:s"}, {"s", "urn:t"}})), E_INVALIDARG);
    EXPECT_RESULT(open({}, Declaring({{"", "urn:s"}, {"", ""}})), E_INVALIDARG);
    EXPECT_EQ(out.Bytes(), before);

    // Each k lies in a namespace of its own. This tag rebinds p to urn:t, so p:j now belongs
    // there, and k in urn:p has to fall back on q.
    ASSERT_OK(open({{"k", ""}, {"p:j", ""}, {"k", "urn:p"}, {"xml:k", ""}, {"k", "urn:s"}},
                   Declaring({{"s", "urn:s"}, {"p", "urn:t"}})));
    EXPECT_EQ(out.Bytes(), before + "<e k='v' p:j='v' q:k='v' xml:k='v' s:k='v' xmlns:s='urn:s' xmlns:p='urn:t'/>");
}

TEST(XMLWriter, WhatItWritesReadsBackUnchanged) {
    using namespace std::literals;
    const auto attributes = Create<IXMLAttributes>(CLSID_XMLAttributes);
    // A parser turns literal tabs and line breaks in a value into spaces, so these survive only as
    // character references.
    ASSERT_OK(attributes->AddAttribute(u"k"_bstr, nullptr, u"a\tb\nc\r\nd\re  f"_bstr));
    Output out;
    ASSERT_OK(out->WriteStartTag(u"r"_bstr, nullptr, attributes.get(), nullptr, VARIANT_FALSE));
    ASSERT_OK(out->WriteText(u"a\r\nb\rc\t"_bstr));
    // CDATA cannot hold "]]>" or a character reference, so both the end mark and the carriage
    // returns must be written across more than one section. The characters XML forbids are
    // dropped. The literal is split to keep "d" out of the hex escape.
    ASSERT_OK(
        out->WriteCDATA(BString(u"\x01"
                                u"d]]>e\r\nf\x0B\xFFFEg\rh\xFFFF"sv)));
    ASSERT_OK(out->WriteEndTag());
    WriteFile(ScratchPath("out.xml"), out.Bytes());
    WriteFile(ScratchPath("read.py"), R"(
import xml.etree.ElementTree as tree
root = tree.parse('out.xml').getroot()
print(repr(root.get('k')), repr(root.text), end='')
)");
    // The text and the CDATA come back as one string. repr shows carriage returns as escapes, so a
    // lost one is visible.
    EXPECT_EQ(RunCommand("python3 read.py"), R"('a\tb\nc\r\nd\re  f' 'a\r\nb\rc\td]]>e\r\nfg\rh')");
    EXPECT_EQ(RunCommand("xmllint --noout out.xml && echo well-formed"), "well-formed\n");
}

TEST(XMLWriter, EscapesText) {
    using namespace std::literals;
    // The case with an embedded null needs the sv suffix to carry it along; the output ends before
    // it. A carriage return is kept as a reference, or made a line feed when normalizing, where CR
    // LF counts as one break. A lone surrogate becomes U+FFFD.
    const struct {
        StringView text;
        VARIANT_BOOL normalize;
        std::string_view written;
    } kCases[] = {
        {u"x<y & 'z'>\"", VARIANT_FALSE, "x&lt;y &amp; &apos;z&apos;&gt;&quot;"},
        {u"a\r\nb\rc\r", VARIANT_FALSE, "a&#13;\nb&#13;c&#13;"},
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

    // Readers turn the white space of a value into spaces.
    for (const auto& [normalize, written] : {std::pair{VARIANT_FALSE, "<e k='a&#9;b&#10;c&#13;&#10;d&#13;'/>"},
                                             {VARIANT_TRUE, "<e k='a&#9;b&#10;c&#10;d&#10;'/>"}}) {
        Output out;
        ASSERT_OK(out->put_NormalizeLineBreaks(normalize));
        const auto attributes = Create<IXMLAttributes>(CLSID_XMLAttributes);
        ASSERT_OK(attributes->AddAttribute(u"k"_bstr, nullptr, u"a\tb\nc\r\nd\r"_bstr));
        ASSERT_OK(out->WriteStartTag(u"e"_bstr, nullptr, attributes.get(), nullptr, VARIANT_TRUE));
        EXPECT_EQ(out.Bytes(), written);
    }
}

TEST(XMLWriter, AnotherParserReadsLongTextsBack) {
    std::string text = "é";  // Puts surrogate pairs across the ends of the pieces.
    // The é takes one UTF-16 unit and each emoji two, so a piece with an even number of units from
    // the start ends inside a pair.
    for (int i = 0; i < 3000; ++i) text += "😀";
    for (int i = 0; i < 3000; ++i) text += "a]]><&";
    std::string bytes(10'000, '\0');
    // 7 has no factor in common with 256, so the bytes run through all 256 values before they
    // repeat.
    std::ranges::generate(bytes, [next = 0]() mutable { return char(next += 7); });
    Variant array = ByteArray(bytes);

    Output out;
    ASSERT_OK(out->WriteStartTag(u"r"_bstr, nullptr, nullptr, nullptr, VARIANT_FALSE));
    ASSERT_OK(out->WriteText(Text(text)));
    ASSERT_OK(out->WriteCDATA(Text(text)));
    // Raw text does not touch the stack of open tags, so WriteEndTag below closes r and not b.
    ASSERT_OK(out->WriteRaw(u"<b>"_bstr));
    ASSERT_OK(out->WriteBinary(&array.parray));
    ASSERT_OK(out->WriteRaw(u"</b>"_bstr));
    ASSERT_OK(out->WriteEndTag());
    WriteFile(ScratchPath("out.xml"), out.Bytes());
    WriteFile(ScratchPath("bytes"), bytes);
    // string() takes just the first node of a set; --nocdata turns the CDATA into text, so both
    // copies are in that node.
    EXPECT_EQ(RunCommand("xmllint --nocdata --xpath 'string(/r/text())' out.xml"), text + text + "\n");
    EXPECT_EQ(RunCommand("xmllint --xpath 'string(/r/b)' out.xml"), RunCommand("base64 bytes"));
    // 10,000 bytes are 3,333 groups of three and one byte over, which needs two padding signs.
    EXPECT_TRUE(out.Bytes().ends_with("==</b></r>"));
}

TEST(XMLWriter, AnswersWhatKeepsItFromWriting) {
    const auto idle = Create<IXMLWriter3>(CLSID_XMLWriter);
    EXPECT_RESULT(idle->WriteInteger(1), E_UNEXPECTED);
    // A missing target is reported before a null argument; the same call on a writer with a target
    // gives E_POINTER below.
    EXPECT_RESULT(idle->WriteRaw(nullptr), E_UNEXPECTED);
    EXPECT_RESULT(idle->WriteTo(nullptr), E_POINTER);

    Output out;
    const Variant currency(VT_CY, 1);
    const Variant empty;
    EXPECT_RESULT(out->WriteVariant(&currency), E_INVALIDARG);
    // A DATE reaches the end of the year 9999 at about 2.96 million days, far below 1e9.
    EXPECT_RESULT(out->WriteDate(1e9), E_INVALIDARG);
    EXPECT_RESULT(out->WriteRaw(nullptr), E_POINTER);
    // An empty variant is no error and writes nothing, while a type without an XML form, such as
    // currency, is refused.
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
    // Loading nothing answers S_FALSE, which still counts as success, and keeps the earlier
    // content.
    EXPECT_RESULT(stream->LoadFromString(u""_bstr), S_FALSE);
    EXPECT_RESULT(As<IXMLStreamImpl>(stream)->LoadFromUTF8String(""), S_FALSE);
    EXPECT_EQ(content(), "C3 A9");

    // FF FE marks little-endian UTF-16. The odd last byte is no full unit and is dropped, and from
    // a file the mark goes too.
    EXPECT_OK(loadFile("FF FE 61 00 62"));
    EXPECT_EQ(content(), "61");
    Variant utf16 = ByteArray(FromHex("FF FE 61 00"));
    EXPECT_OK(stream->LoadFromBytes(&utf16.parray));
    // Loaded from bytes, the same mark is kept and becomes EF BB BF.
    EXPECT_EQ(content(), "EF BB BF 61");
    EXPECT_OK(loadFile("EF BB BF 3C 61 2F 3E"));
    EXPECT_EQ(Get(stream, &IXMLStream::SaveToString), u"\uFEFF<a/>");
    EXPECT_OK(Create<IXMLReader>(CLSID_XMLReader)->ReadFrom(stream.get()));

    EXPECT_RESULT(loadFile(""), E_FAIL);
    // A file with nothing but a byte order mark has no content and fails like an empty one.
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
        // The directory holds doc.xml alone, so a second entry would be something a save left
        // behind.
        const auto files = std::distance(std::filesystem::directory_iterator(ScratchPath("saved")), {});
        const std::string saved = ReadFile(path);
        if (files != 1) return kWrongResult;
        // A failed save returns its own result only while the old text is intact. After one
        // successful save the old text is gone, so any failure later in the sweep would count as
        // wrong.
        if (FAILED(result)) return saved == "<old/>" ? result : kWrongResult;
        return saved == content ? result : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
