/*
 * Tests the XML reader, a cursor that stands on one element of a loaded document and is moved by
 * OpenElement, NextElement and CloseElement. The first tests walk small documents and compare
 * names, namespaces, attributes, typed values and markup with what the document says. Later ones
 * turn to encodings, long texts, refused allocations and refused documents, where the error
 * description counts as well as the result. Several tests share the same walk in document order,
 * whose loop relies on a refused move leaving the cursor where it was.
 */
#include "documents.h"
#include "vemo/platform/error_info.h"

namespace vemo::test {
namespace {

String NameOf(const ComPtr<IXMLReader3>& reader) { return Get(reader, &IXMLReader::get_LocalName); }

// The depth counts elements, so 2 gives one a inside another. The last test uses it on both sides
// of the depth limit.
std::string Nested(int depth) {
    return Series(depth, [](int) { return "<a>"; }) + Series(depth, [](int) { return "</a>"; });
}

TEST(XMLReader, MovesBetweenElementsAndSkipsAllElse) {
    const auto reader = ReaderOn("<?p?><r>1<!--c--><a>2<b/><![CDATA[<3>]]></a> <?p d?><c>&amp;</c>4</r><!--end-->");
    // The text covers the whole subtree: 1, then 2 and the CDATA content from inside a, the space
    // between the elements, the resolved ampersand and 4. Comments and processing instructions add
    // nothing. Reading does not move the cursor, which is still on r when OpenElement leads to a.
    EXPECT_EQ(Get(reader, &IXMLReader::ReadText), u"12<3> &4");
    EXPECT_RESULT(reader->NextElement(), E_UNEXPECTED);
    ASSERT_OK(reader->OpenElement());
    EXPECT_EQ(NameOf(reader), u"a");
    // With a null output the answer lies in the result alone: S_OK for yes and S_FALSE for no.
    EXPECT_RESULT(reader->IsLastChild(nullptr), S_FALSE);
    ASSERT_OK(reader->NextElement());
    EXPECT_EQ(NameOf(reader), u"c");
    EXPECT_OK(reader->IsLastChild(nullptr));
    EXPECT_RESULT(reader->HasElementChildren(nullptr), S_FALSE);
    // The element c holds text but no element. The refused move leaves the cursor on c, so
    // CloseElement then leads to r.
    EXPECT_RESULT(reader->OpenElement(), E_UNEXPECTED);
    ASSERT_OK(reader->CloseElement());
    EXPECT_EQ(NameOf(reader), u"r");

    // Closing the root succeeds and leaves the cursor on no element, where reads and a further
    // CloseElement are refused. The walks in the tests below end by that refusal.
    ASSERT_OK(reader->CloseElement());
    VARIANT_BOOL flag;
    EXPECT_RESULT(reader->get_LocalName(BString().put()), E_UNEXPECTED);
    EXPECT_RESULT(reader->ReadBoolean(&flag), E_UNEXPECTED);
    EXPECT_RESULT(reader->CloseElement(), E_UNEXPECTED);
}

TEST(XMLReader, TellsNamespacesAndAttributesInDocumentOrder) {
    const auto reader = ReaderOn("<r xmlns='urn:d'><p:c z='1' xmlns:p='urn:p' p:a='2'/><c/></r>");
    ASSERT_OK(reader->OpenElement());
    EXPECT_EQ(Get(reader, &IXMLReader::get_Prefix), u"p");
    EXPECT_EQ(Get(reader, &IXMLReader::get_NamespaceURI), u"urn:p");
    EXPECT_EQ(Get(reader, &IXMLReader::LookupNamespaceURI, u""_bstr), u"urn:d");
    EXPECT_EQ(Get(reader, &IXMLReader::LookupNamespaceURI, u"p"_bstr), u"urn:p");

    const auto declarations = Get(reader, &IXMLReader::get_Namespaces);
    // Counts what the element itself declares, which is p, and not the default namespace that it
    // inherits from r, though the lookups above find both.
    EXPECT_EQ(Get(declarations, &IXMLNamespaces::get_NamespaceCount), 1);
    EXPECT_EQ(Get(declarations, &IXMLNamespaces::get_Prefix, 0), u"p");
    const auto attributes = Get(reader, &IXMLReader::get_Attributes);
    const auto find = [&](BSTR name, BSTR uri) { return Get(attributes, &IXMLAttributes::FindAttribute, name, uri); };
    EXPECT_EQ(find(u"z"_bstr, nullptr), 0);
    EXPECT_EQ(find(u"z"_bstr, u""_bstr), -1);
    // A declaration takes a place among the attributes, under its prefix and the namespace of
    // xmlns. So p stands at 1, between z at 0 and a at 2.
    EXPECT_EQ(find(u"p"_bstr, u"http://www.w3.org/2000/xmlns/"_bstr), 1);
    EXPECT_EQ(find(u"a"_bstr, u"urn:p"_bstr), 2);
    // The list closes up after a deletion: a moves from 2 to 1, and index 2 is then out of range.
    EXPECT_OK(attributes->DeleteAttribute(u"z"_bstr, nullptr));
    EXPECT_RESULT(attributes->DeleteAttribute(u"z"_bstr, nullptr), E_INVALIDARG);
    EXPECT_EQ(Get(attributes, &IXMLAttributes::get_Value, 1), u"2");
    EXPECT_RESULT(attributes->get_Value(2, BString().put()), E_INVALIDARG);

    ASSERT_OK(reader->NextElement());
    EXPECT_EQ(Get(reader, &IXMLReader::get_NamespaceURI), u"urn:d");
    // The declaration of p ended with the element before, while urn:d comes from r and still
    // holds.
    EXPECT_RESULT(reader->LookupNamespaceURI(u"p"_bstr, BString().put()), E_INVALIDARG);

    const auto second = Create<IXMLReader3>(CLSID_XMLReader);
    // The second reader starts at the root, although the first stands on the second child of r. An
    // object that is no reader is refused.
    ASSERT_OK(As<IXMLReaderImpl>(second)->InitFromDocument(reader.get()));
    EXPECT_EQ(NameOf(second), u"r");
    EXPECT_RESULT(As<IXMLReaderImpl>(second)->InitFromDocument(attributes.get()), E_INVALIDARG);
}

TEST(XMLReader, ADeclarationHoldsInsideItsElementOnly) {
    const auto reader =
        ReaderOn("<r><a/><b xmlns:p='1'><c xmlns:q='0' xmlns:p='2'/><d xmlns:p='3'><e/></d><f/></b><!----><g/></r>");
    String seen;
    // Goes down if it can, else to the next sibling, else up until an element has one. From g it
    // closes back to r and then out of r, both with S_OK, and stops when the third CloseElement is
    // refused. The elements r, a, b, c, d, e, f and g yield one sign each: c and d override the 1
    // of b, e inherits the 3 of d, and f sees 1 again.
    for (bool more = true; more;) {
        BString uri;
        seen += reader->LookupNamespaceURI(u"p"_bstr, uri.put()) == S_OK ? uri.view() : u"-";
        if (reader->OpenElement() == S_OK) continue;
        while (more && reader->NextElement() != S_OK) more = reader->CloseElement() == S_OK;
    }
    EXPECT_EQ(seen, u"--12331-");
}

TEST(XMLReader, ResolvesANameByTheDeclarationsWhereItStands) {
    const auto reader = ReaderOn(kRedeclaringDocument);
    String seen;
    for (bool more = true; more;) {
        // Notes the element's namespace together with those of its attributes, so a prefix
        // resolved by a declaration from elsewhere in the document shows up in the sequence.
        seen += NamespacesOf(Get(reader, &IXMLReader::get_NamespaceURI), *Get(reader, &IXMLReader::get_Attributes));
        if (reader->OpenElement() == S_OK) continue;
        while (more && reader->NextElement() != S_OK) more = reader->CloseElement() == S_OK;
    }
    EXPECT_EQ(seen, kRedeclaredNamespaces);
}

TEST(XMLReader, TellsEachOfManyNamesItsOwnNamespace) {
    const ManyNames names = ManyNamesDocument();
    const auto reader = ReaderOn(names.xml);
    String seen;
    for (bool more = true; more;) {
        seen += NamesOf(NameOf(reader), Get(reader, &IXMLReader::get_NamespaceURI),
                        *Get(reader, &IXMLReader::get_Attributes));
        if (reader->OpenElement() == S_OK) continue;
        while (more && reader->NextElement() != S_OK) more = reader->CloseElement() == S_OK;
    }
    EXPECT_EQ(seen, names.seen);
}

TEST(XMLReader, TypesAValueByItsMarks) {
    // A type wins over nil: nil with xsd:int and 7 still gives VT_I4. xsd:byte is signed, so -7
    // needs VT_I2, as VT_UI1 starts at 0. 40000 is above 32767 and overflows a short. A type name
    // is judged by its namespace and not by its prefix: a bare double is found through the default
    // namespace, while xsi:int names no known type.
    const struct {
        const char* marks;
        const char* text;
        HRESULT result;
        VARTYPE type;
    } kCases[] = {
        {"", "12", S_OK, VT_BSTR},
        {"", "", S_OK, VT_EMPTY},
        {"xsi:nil='1'", "", S_OK, VT_NULL},
        {"xsi:nil='true' xsi:type='xsd:int'", "7", S_OK, VT_I4},
        {"xsi:type='xsd:string'", "", S_OK, VT_BSTR},
        {"xsi:type='xsd:byte'", "-7", S_OK, VT_I2},
        {"xsi:type='xsd:long'", "5000000000", S_OK, VT_I8},
        {"xsi:type='xsd:token'", "t", S_OK, VT_BSTR},
        {"xsi:type='xsd:base64Binary'", "QQ==", S_OK, kByteArrayType},
        {"xsi:type='double' xmlns='http://www.w3.org/2001/XMLSchema'", "INF", S_OK, VT_R8},
        {"xsi:type='xsd:date'", "2020-01-02", E_INVALIDARG, VT_EMPTY},
        {"xsi:type='xsd:time'", "03:04:05", E_INVALIDARG, VT_EMPTY},
        {"xsi:type='xsd:time'", "2020-01-02T03:04:05", S_OK, VT_DATE},
        {"xsi:type='xsd:short'", "40000", DISP_E_OVERFLOW, VT_EMPTY},
        {"xsi:type='xsd:decimal'", "1", E_FAIL, VT_EMPTY},
        {"xsi:type='xsi:int'", "1", E_FAIL, VT_EMPTY},
        {"xsi:type='unbound:int'", "1", E_FAIL, VT_EMPTY},
    };
    for (const auto& [marks, text, result, type] : kCases) {
        // Made anew for each case, so that no value is left from the case before: after a failed
        // read the table expects VT_EMPTY.
        Variant value;
        const auto reader = ReaderOn("<v" + kSchemaDeclarations + " " + marks + ">" + text + "</v>");
        EXPECT_RESULT(reader->ReadVariant(&value), result) << marks;
        EXPECT_EQ(value.vt, type) << marks;
    }
}

TEST(XMLReader, ReadsAnElementWithoutTextAsTheEmptyText) {
    const auto mapper = Create<IXMLTypeMapper3>(CLSID_XMLTypeMapper);
    for (const char* xml : {"<e/>", "<e></e>", "<e><!--c--></e>"}) {
        const auto reader = ReaderOn(xml);
        const auto expect = [&]<class T, class I>(VARTYPE type, HRESULT (I::*read)(T*) noexcept, auto parse) {
            EXPECT_EQ(AnswerOf<T>(type, [&](T* out) { return (reader.get()->*read)(out); }),
                      AnswerOf<T>(type, [&](T* out) { return (mapper.get()->*parse)(u""_bstr, out); }))
                << xml << " " << type;
        };
        expect(VT_BOOL, &IXMLReader::ReadBoolean, &IXMLTypeMapper::StringToBoolean);
        expect(VT_UI1, &IXMLReader::ReadByte, &IXMLTypeMapper::StringToByte);
        expect(VT_I2, &IXMLReader::ReadShort, &IXMLTypeMapper::StringToShort);
        expect(VT_I4, &IXMLReader::ReadInteger, &IXMLTypeMapper::StringToInteger);
        expect(VT_R4, &IXMLReader::ReadFloat, &IXMLTypeMapper::StringToFloat);
        expect(VT_R8, &IXMLReader::ReadDouble, &IXMLTypeMapper::StringToDouble);
        expect(VT_DATE, &IXMLReader::ReadDate, &IXMLTypeMapper::StringToDate);
        expect(kByteArrayType, &IXMLReader::ReadBinary, &IXMLTypeMapper::StringToBinary);
        expect(VT_I8, &IXMLReader2::ReadInt64, &IXMLTypeMapper2::StringToInt64);
        expect(VT_UI2, &IXMLReader3::ReadUInt16, &IXMLTypeMapper3::StringToUInt16);
        expect(VT_UI4, &IXMLReader3::ReadUInt32, &IXMLTypeMapper3::StringToUInt32);
    }
    // Typed as base64Binary, an element without content gives an array of no bytes, not VT_EMPTY.
    Variant none;
    ASSERT_OK(MakeArray(VT_UI1, nullptr, 0, &none));
    const auto typed = ReaderOn("<e" + kSchemaDeclarations + " xsi:type='xsd:base64Binary'/>");
    EXPECT_EQ(Stored(Get(typed, &IXMLReader::ReadVariant)), Stored(none));
}

TEST(XMLReader, MarkupStandsOnItsOwn) {
    const auto reader = ReaderOn("<r xmlns='urn:d' xmlns:p='urn:p' xmlns:unused='urn:u'" + kSchemaDeclarations +
                                 "><a p:k='\"&#10;'>x&lt;&#13;<!--c--><b xsi:type='xsd:int'/><![CDATA[&]]>y<?pi d?>"
                                 "<unused:c xmlns:unused='urn:v'/></a></r>");
    ASSERT_OK(reader->OpenElement());
    // The outermost tag takes over the declarations from r that the piece needs, even xsd, which
    // is named in an attribute's value only. The outer `unused` stays behind, since c declares
    // that prefix itself. The line feed in the attribute and the carriage return in the text
    // remain references: a parser would turn a literal one into a space or a line feed.
    EXPECT_EQ(Get(reader, &IXMLReader::ReadXML),
              u"<a xmlns=\"urn:d\" xmlns:p=\"urn:p\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
              u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" p:k=\"&quot;&#10;\">x&lt;&#13;<!--c-->"
              u"<b xsi:type=\"xsd:int\"/><![CDATA[&]]>y<?pi d?><unused:c xmlns:unused=\"urn:v\"/></a>");
}

TEST(XMLReader, ReadsEachEncodingFromTheStreamsPosition) {
    // Two of these documents claim UTF-16 and are stored as UTF-8. The bytes outrank the claim: a
    // declaration that can be read one byte per character is not in UTF-16.
    for (const std::string& xml : {
             std::string("<a>\xC3\xA9</a>"),
             std::string("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>"),
             std::string("<?xml version='1.0' encoding='UTF-16'?><a>\xC3\xA9</a>"),
             std::string("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-16'?><a>\xC3\xA9</a>"),
             FromHex("FF FE 3C 00 61 00 3E 00 E9 00 3C 00 2F 00 61 00 3E 00"),
         }) {
        const auto stream = StreamOf("junk" + xml);
        const auto reader = Create<IXMLReader3>(CLSID_XMLReader);
        // Loading has to begin at the stream's position, after the four bytes in front, and leave
        // the stream at its end. For the last document, of 18 bytes, that is 22.
        ASSERT_OK(stream->Seek(4, STREAM_SEEK_SET, nullptr));
        ASSERT_OK(reader->ReadFrom(stream.get())) << xml;
        EXPECT_EQ(Get(reader, &IXMLReader::ReadText), u"é");
        ULARGE_INTEGER position{};
        ASSERT_OK(stream->Seek(0, STREAM_SEEK_CUR, &position));
        EXPECT_EQ(position, 4 + xml.size()) << xml;
    }
    // As `Read` there, which fails.
    const auto beyond = StreamOf("<a/>");
    // The stream is 4 bytes long, so 5 lies past its end: the seek succeeds and the loading fails.
    ASSERT_OK(beyond->Seek(5, STREAM_SEEK_SET, nullptr));
    EXPECT_RESULT(Create<IXMLReader>(CLSID_XMLReader)->ReadFrom(beyond.get()), E_FAIL);
    const auto reader = Create<IXMLReaderImpl>(CLSID_XMLReader);
    // A BSTR is UTF-16 already, so the declared ISO-8859-1 must have no effect. The lone surrogate
    // is read as U+FFFD.
    ASSERT_OK(reader->LoadXML(u"<?xml version='1.0' encoding='ISO-8859-1'?><a>é\xD800</a>"_bstr));
    EXPECT_EQ(Get(reader, &IXMLReader::ReadText), u"é\uFFFD");
}

TEST(XMLReader, ReadsLongTextsOfCharactersOfEveryWidthWhole) {
    // Long enough that the parser takes it in many pieces, with characters of one to four bytes at every offset.
    const std::string text = Series(40'000, [](int i) {
        constexpr std::array<std::string_view, 5> kCharacters = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                                                 "&amp;"};
        // The two indexes run through all 25 ordered pairs, so each kind of character follows each
        // other kind and itself. One round takes 150 bytes, and 40,000 pairs make 240,000.
        return std::string(kCharacters[i % 5]) + std::string(kCharacters[i / 5 % 5]);
    });
    String expected = ToUtf16(text);
    for (std::size_t at = 0; (at = expected.find(u"&amp;", at)) != String::npos; ++at) expected.replace(at, 5, u"&");
    for (std::string document : {"", "\xEF\xBB\xBF", "<?xml version='1.0' encoding='utf-8'?>\n",
                                 "\xEF\xBB\xBF<?xml version='1.0'?>", "<?xml version='1.0' encoding='UTF-16'?>"}) {
        // Copied first, because append changes `document` itself and a failure should name the
        // prolog alone.
        const std::string prolog = document;
        const auto reader = ReaderOn(document.append("<a>").append(text).append("</a>"));
        const String read = Get(reader, &IXMLReader::ReadText);
        // A failure prints a position and not two texts of 96,000 units. The sizes are compared
        // too, as a text with something extra at its end would match up to the end of the expected
        // one.
        const auto [mismatch, _] = std::ranges::mismatch(read, expected);
        EXPECT_EQ(mismatch - read.begin(), std::ssize(expected)) << prolog;
        EXPECT_EQ(read.size(), expected.size()) << prolog;
    }
    const auto reader = Create<IXMLReader>(CLSID_XMLReader);
    EXPECT_RESULT(reader->ReadFrom(StreamOf("<a>" + text + "\n\xC3\xA9\xF0\x9F\x98\x80&#1;</a>").get()), E_FAIL);
    // The place lies after the reference and counts UTF-16 units from the start of the line: 1 and
    // 2 for the two characters and 4 for the reference, so the next is 8.
    EXPECT_TRUE(
        TakeErrorDescription().starts_with(u"Xml Parsing failed.\nReason:invalid character reference\nLinepos:8\n"));
}

TEST(XMLReader, PlacesAnErrorAfterCharactersOfEveryWidthAsEachFeedOfTheScannerDoes) {
    // A comment with more '=' than a tag may have attributes leaves the decoding of the same bytes to the scanner: the
    // reason and place of an error must not depend on who decoded the characters before it, wherever buffers cut them.
    const auto describe = [](const std::string& xml) {
        EXPECT_RESULT(Create<IXMLReader>(CLSID_XMLReader)->ReadFrom(StreamOf(xml).get()), E_FAIL);
        return TakeErrorDescription();
    };
    for (const std::string_view character : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        for (const std::size_t filler : {16'370u, 16'383u, 16'390u, 32'760u, 49'140u, 49'151u, 49'160u, 98'300u}) {
            for (const std::string_view error : {"&#1;</a>", "</b>", "<c d='1' d='2'/></a>", "\n<p:x/></a>"}) {
                // The filler also varies the layout. 16,383 gives three x's and a line feed after
                // each character, so the error stands on a late line. 16,370 gives four x's and a
                // y instead, so it stands far along a single line.
                std::string body = "<a>" + std::string(filler % 7, 'x');
                while (body.size() < filler) body.append(character).append(filler % 3 == 0 ? "\n" : "y");
                body.append(character).append(character).append(error);
                // Both comments hold 4097 characters, one more than the attributes a tag may have.
                // As they are equally long, the bodies start at the same offset and the two
                // descriptions can be compared whole.
                const String ours = describe("<!--" + std::string(4097, 'x') + "-->" + body);
                const String theirs = describe("<!--" + std::string(4097, '=') + "-->" + body);
                EXPECT_EQ(ours, theirs) << character.size() << " " << filler << " " << error;
                EXPECT_TRUE(ours.starts_with(u"Xml Parsing failed.\nReason:")) << ToUtf8(ours);
            }
        }
    }
}

TEST(XMLReader, SurvivesEveryRefusedAllocation) {
    // Characters of every width, and names that are met again under other declarations.
    const std::string xml =
        "\xEF\xBB\xBF<?xml version='1.0'?><r xmlns:p='urn:a'><p:a k='\xC3\xA9' p:k='2'>\xF0\x9F\x98\x80"
        "<p:a xmlns:p='urn:b'>\xE2\x82\xAC</p:a></p:a><a/></r>";
    const auto stream = StreamOf(xml);
    SweepAllocations([&] {
        ComPtr<IXMLReader> reader;
        BString name;
        BString text;
        RETURN_IF_FAILED(CreateInstanceAs(reader, CLSID_XMLReader));
        // The rounds share the stream, and the one before may have left it anywhere, so each
        // starts from its beginning.
        RETURN_IF_FAILED(stream->Seek({}, STREAM_SEEK_SET, nullptr));
        RETURN_IF_FAILED(reader->ReadFrom(stream.get()));
        RETURN_IF_FAILED(reader->OpenElement());
        RETURN_IF_FAILED(reader->OpenElement());
        RETURN_IF_FAILED(reader->get_NamespaceURI(name.put()));
        RETURN_IF_FAILED(reader->ReadText(text.put()));
        // Two OpenElement calls lead from r to the inner p:a, which declares p anew. Answering
        // urn:a would mean that the name kept the namespace of its first use. Success with a wrong
        // answer is reported as kWrongResult, apart from a plain failure.
        return name.view() == u"urn:b" && text.view() == u"\u20AC" ? S_OK : kWrongResult;
    });
}

TEST(XMLReader, RefusesIllFormedAndHostileDocuments) {
    // The file has to exist, or the last document below could be refused merely because its entity
    // leads nowhere.
    WriteFile(ScratchPath("secret"), "secret");
    // 4096 attributes and 256 levels still load. The list below holds the same documents with one
    // more of each, which must fail.
    ReaderOn("<a" + ManyAttributes(4096) + "/>");
    const auto reader = ReaderOn(Nested(256));
    for (const std::string& xml :
         std::vector<std::string>{"",
                                  "text",
                                  "<a>",
                                  "<a></b>",
                                  "<a/><b/>",
                                  "<p:a/>",
                                  "<a p:b=''/>",
                                  "<a b='1' b='2'/>",
                                  "<a>&e;</a>",
                                  "<a xmlns:p='u' xmlns:q='u' p:b='' q:b=''/>",
                                  "<a xmlns:p=''/>",
                                  "<xmlns:foo/>",
                                  "<a><?x:y z?></a>",
                                  "<a>]]></a>",
                                  "<a>&#1;</a>",
                                  "<a>\xFF</a>",
                                  "<?xml version='1.x'?><a/>",
                                  "<?xml version='1.'?><a/>",
                                  "<?xml version='1.0' encoding='x-unknown-8'?><a/>",
                                  "<?xml version='1.0' encoding='\x01VALID UTF-8'?><a>\xFF</a>",
                                  "<?xml version='1.0' encoding='VALID UTF-8'?><a>\xFF</a>",
                                  "<!DOCTYPE a><a/>",
                                  Nested(257),
                                  "<a" + ManyAttributes(4097) + "/>",
                                  "<a" + ManyAttributes(1'000'000) + "/>",
                                  "<!DOCTYPE a [<!ENTITY e SYSTEM '" + ScratchPath("secret") + "'>]><a>&e;</a>"}) {
        EXPECT_RESULT(reader->ReadFrom(StreamOf(xml).get()), E_FAIL) << xml.substr(0, 200);
        EXPECT_TRUE(TakeErrorDescription().starts_with(u"Xml Parsing failed.\nReason:")) << xml.substr(0, 200);
        // The reader held a document before the loop. A failed load must leave it without one, not
        // on an element of the old.
        EXPECT_RESULT(reader->get_LocalName(BString().put()), E_UNEXPECTED);
    }
    // The error stands on the second line, and its place is counted from the start of that line: 3
    // characters of the tag and 4 of the reference lead to 8. The source quoted is that line
    // alone.
    EXPECT_RESULT(reader->ReadFrom(StreamOf("<a>\n<b>&#1;</b>\n</a>").get()), E_FAIL);
    ComPtr<IErrorInfo> error;
    ASSERT_OK(GetErrorInfo(0, error.put()));
    EXPECT_EQ(Get(error, &IErrorInfo::GetSource), u"\"vemoSystem.XMLReader\"");
    const String description = Get(error, &IErrorInfo::GetDescription);
    EXPECT_TRUE(description.ends_with(u"\nLinepos:8\nSource:<b>&#1;</b>.")) << ToUtf8(description);
}

}  // namespace
}  // namespace vemo::test
