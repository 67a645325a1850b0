/*
 * Reads documents from a scratch file through the XML text reader and checks where it stops, what
 * it hands out and how it fails. Open writes the text and leaves the reader on the root's start
 * tag; from there NextName goes on tag by tag and ReadAll runs to the end or to the first error.
 * Faults before the root's start tag has been passed to the caller can fail the opening, later
 * ones a read. The memory tests compare heap use between documents of the same shape, of which one
 * repeats a name and the other keeps bringing new ones.
 */
#include <malloc.h>

#include <cstddef>

#include "documents.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count, since it keeps its heap out of the C library's sight. g++ ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace vemo::test {
namespace {

// Every call writes the same file, so a test finishes with one reader before it opens the next.
// The reader is given back even where opening is expected to fail. The directory name also tries a
// path outside ASCII.
ComPtr<IXMLTextReader> Open(const std::string& xml, HRESULT expected = S_OK) {
    WriteFile(ScratchPath("dé/doc.xml"), xml);
    auto reader = Create<IXMLTextReader>(CLSID_XMLTextReader);
    EXPECT_RESULT(reader->ReadFrom(PathText(ScratchPath("dé/doc.xml"))), expected) << xml.substr(0, 200);
    return reader;
}

String NameOf(const ComPtr<IXMLTextReader>& reader) { return Get(reader, &IXMLTextReader::get_LocalName); }

String NextName(const ComPtr<IXMLTextReader>& reader) {
    Get(reader, &IXMLTextReader::Read);
    return NameOf(reader);
}

// S_FALSE means that the end was reached without an error. A failure on the way ends the loop and
// becomes the answer.
HRESULT ReadAll(const ComPtr<IXMLTextReader>& reader) {
    VARIANT_BOOL found = VARIANT_TRUE;
    HRESULT result = S_OK;
    while (result == S_OK) result = reader->Read(&found);
    return result;
}

TEST(XMLTextReader, StopsOnEachStartTagOnce) {
    const auto reader = Open("<root><!--c--><a/><?p?><b>x<!--c-->y</b><c>1<d/>2</c><e>12</e></root><!--c-->");
    EXPECT_EQ(NameOf(reader), u"root");
    EXPECT_EQ(NextName(reader), u"a");
    EXPECT_EQ(Get(reader, &IXMLTextReader::ReadText), u"");
    EXPECT_EQ(NextName(reader), u"b");
    EXPECT_EQ(Get(reader, &IXMLTextReader::ReadText), u"xy");
    EXPECT_EQ(NextName(reader), u"c");
    // An element with a child gives no text, not even the 1 and the 2 around it. The read still
    // passes the whole element, which is why d is not stopped on and e comes next.
    EXPECT_EQ(Get(reader, &IXMLTextReader::ReadText), u"");
    EXPECT_EQ(NextName(reader), u"e");
    EXPECT_EQ(Get(reader, &IXMLTextReader::ReadInteger), 12);
    EXPECT_EQ(Get(reader, &IXMLTextReader::get_EOF), VARIANT_FALSE);

    LONG number = 0;
    EXPECT_RESULT(reader->ReadInteger(&number), E_UNEXPECTED);
    EXPECT_EQ(TakeErrorDescription(), u"Unexpected end of file reached while reading element e.");
    EXPECT_RESULT(ReadAll(reader), S_FALSE);
    EXPECT_EQ(NameOf(reader), u"");
    EXPECT_EQ(Get(reader, &IXMLTextReader::get_EOF), VARIANT_TRUE);
}

TEST(XMLTextReader, AdvancesAndSkipsByNameAndDepth) {
    const auto reader = Open("<r><b xmlns='u'><b><b/></b><x/></b><p:c xmlns:p='v' p:k='1' n='2'/><b/></r>");
    ASSERT_OK(reader->AdvanceToElement(u"b"_bstr, u"u"_bstr));
    // The reader already stands on a match, so it stays on the outer b. Had it moved to the inner
    // one, the skip to its end would leave x as the next tag. The skip goes by depth: it passes
    // the inner end tags of the same name and ends at the outer one, so c follows.
    ASSERT_OK(reader->AdvanceToElement(u"b"_bstr, u"u"_bstr));
    ASSERT_OK(reader->SkipToEndElement());
    EXPECT_EQ(NextName(reader), u"c");
    EXPECT_EQ(Get(reader, &IXMLTextReader::get_Prefix), u"p");
    EXPECT_EQ(Get(Get(reader, &IXMLTextReader::get_Namespaces), &IXMLNamespaces::get_NamespaceCount), 1);
    const auto attributes = Get(reader, &IXMLTextReader::get_Attributes);
    EXPECT_EQ(Get(attributes, &IXMLAttributes::FindAttribute, u"k"_bstr, u"v"_bstr), 0);
    EXPECT_EQ(Get(attributes, &IXMLAttributes::FindAttribute, u"n"_bstr, nullptr), 1);

    ASSERT_OK(reader->AdvanceToElementWithoutNamespace(u"b"_bstr));
    EXPECT_RESULT(reader->LookupNamespaceURI(u"p"_bstr, BString().put()), E_INVALIDARG);
    // The b that the reader stands on has no namespace, so the search runs to the end of the
    // document and fails there. The two calls further down therefore start from the end.
    EXPECT_RESULT(reader->AdvanceToElement(u"b"_bstr, u"u"_bstr), E_INVALIDARG);
    EXPECT_EQ(TakeErrorDescription(), u"AdvanceToElement: unable to find xml element ({u}:b not found in xml doc).");
    EXPECT_RESULT(reader->AdvanceToElementWithoutNamespace(u"b"_bstr), E_UNEXPECTED);
    EXPECT_RESULT(reader->SkipToEndElement(), E_FAIL);

    const auto namesakes = Open("<r><b xmlns='u' n='1'/><b n='2'/></r>");
    ASSERT_OK(namesakes->AdvanceToElementWithoutNamespace(u"b"_bstr));
    EXPECT_EQ(Get(Get(namesakes, &IXMLTextReader::get_Attributes), &IXMLAttributes::get_Value, 0), u"2");
}

TEST(XMLTextReader, ResolvesANameByTheDeclarationsWhereItStands) {
    const auto reader = Open(kRedeclaringDocument);
    String seen;
    for (VARIANT_BOOL more = VARIANT_TRUE; more; Require(reader->Read(&more))) {
        seen +=
            NamespacesOf(Get(reader, &IXMLTextReader::get_NamespaceURI), *Get(reader, &IXMLTextReader::get_Attributes));
    }
    EXPECT_EQ(seen, kRedeclaredNamespaces);
}

TEST(XMLTextReader, TellsEachOfManyNamesItsOwnNamespace) {
    const ManyNames names = ManyNamesDocument();
    const auto reader = Open(names.xml);
    String seen;
    for (VARIANT_BOOL more = VARIANT_TRUE; more; Require(reader->Read(&more))) {
        seen += NamesOf(NameOf(reader), Get(reader, &IXMLTextReader::get_NamespaceURI),
                        *Get(reader, &IXMLTextReader::get_Attributes));
    }
    EXPECT_EQ(seen, names.seen);
}

TEST(XMLTextReader, HandsOutAnElementWithTheNamespacesInScope) {
    const auto reader =
        Open("<r xmlns:p='a&amp;b' xmlns:w='w'><p:a k=\"'\">1<p:a n='2' xmlns='u'/>&lt;</p:a><e/><f/></r>");
    EXPECT_EQ(NextName(reader), u"a");
    // The copy declares every namespace in scope, even w, which nothing in it uses, so that it can
    // be read by itself. The inner element adds just its own declaration, and empty elements get a
    // separate end tag.
    EXPECT_EQ(Get(reader, &IXMLTextReader::ReadElement),
              u"<p:a xmlns:w=\"w\" xmlns:p=\"a&amp;b\" k=\"&apos;\">1<p:a xmlns=\"u\" n=\"2\"></p:a>&lt;</p:a>");
    EXPECT_EQ(NextName(reader), u"e");
    EXPECT_EQ(Get(reader, &IXMLTextReader::ReadElement), u"<e xmlns:w=\"w\" xmlns:p=\"a&amp;b\"></e>");
    EXPECT_EQ(NextName(reader), u"f");

    const auto ended = Open("<r/>");
    EXPECT_RESULT(ReadAll(ended), S_FALSE);
    EXPECT_RESULT(ended->ReadElement(BString().put()), E_UNEXPECTED);
}

TEST(XMLTextReader, HandsOutAnElementThatReadsBackUnchanged) {
    // Readers turn a line break or a tab that stands as it is into something else.
    const String value = u"1\t2\n3\r4\r\n5", text = u"x\ry\r\nz\t";
    // References keep these characters from being changed in the first reading; the one raw \n in
    // the text stays as it is. They survive the second reading only if ReadElement writes
    // references again.
    const auto reader = Open("<r><a k='1&#9;2&#10;3&#13;4&#13;&#10;5'>x&#13;y&#13;\nz\t</a></r>");
    ASSERT_EQ(NextName(reader), u"a");
    const auto again = Open(ToUtf8(Get(reader, &IXMLTextReader::ReadElement)));
    EXPECT_EQ(Get(Get(again, &IXMLTextReader::get_Attributes), &IXMLAttributes::get_Value, 0), value);
    EXPECT_EQ(Get(again, &IXMLTextReader::ReadText), text);
}

TEST(XMLTextReader, TypesAValueByItsMarks) {
    const std::tuple<const char*, HRESULT, VARTYPE> kCases[] = {
        {"/>", S_OK, VT_BSTR},
        {"xsi:nil='true'/>", S_OK, VT_NULL},
        {"xsi:type='xsd:base64Binary'/>", S_OK, kByteArrayType},
        {"xsi:type='xsd:double'>1.5</v>", S_OK, VT_R8},
        {"xsi:type='xsd:long'>1</v>", E_FAIL, VT_EMPTY},
    };
    for (const auto& [rest, result, type] : kCases) {
        Variant value;
        EXPECT_RESULT(Open("<v" + kSchemaDeclarations + " " + rest)->ReadVariant(&value), result) << rest;
        EXPECT_EQ(value.vt, type) << rest;
    }
}

TEST(XMLTextReader, ReadsAnElementWithoutTextAsTheEmptyText) {
    const auto mapper = Create<IXMLTypeMapper3>(CLSID_XMLTypeMapper);
    // Ten calls of expect below take three elements each, one of each empty form, which uses up
    // these 30. Another type needs three more here, or the last element is reached too early.
    const auto reader = Open("<r" + kSchemaDeclarations + ">" +
                             Series(30,
                                    [](int i) {
                                        return std::array{"<e/>", "<e></e>", "<e><!--c--></e>"}[i % 3];
                                    }) +
                             "<e xsi:type='xsd:base64Binary'/></r>");
    // The measure is what the mapper answers for an empty text, so no values are stated here.
    // parse can belong to either mapper interface, as the newer one derives from the older.
    const auto expect = [&]<class T>(VARTYPE type, HRESULT (IXMLTextReader::*read)(T*) noexcept, auto parse) {
        for (int form = 0; form < 3; ++form) {
            ASSERT_EQ(NextName(reader), u"e");
            EXPECT_EQ(AnswerOf<T>(type, [&](T* out) { return (reader.get()->*read)(out); }),
                      AnswerOf<T>(type, [&](T* out) { return (mapper.get()->*parse)(u""_bstr, out); }))
                << form << " " << type;
        }
    };
    expect(VT_BOOL, &IXMLTextReader::ReadBoolean, &IXMLTypeMapper::StringToBoolean);
    expect(VT_UI1, &IXMLTextReader::ReadByte, &IXMLTypeMapper::StringToByte);
    expect(VT_I2, &IXMLTextReader::ReadShort, &IXMLTypeMapper::StringToShort);
    expect(VT_I4, &IXMLTextReader::ReadInteger, &IXMLTypeMapper::StringToInteger);
    expect(VT_UI2, &IXMLTextReader::ReadUInt16, &IXMLTypeMapper3::StringToUInt16);
    expect(VT_UI4, &IXMLTextReader::ReadUInt32, &IXMLTypeMapper3::StringToUInt32);
    expect(VT_R4, &IXMLTextReader::ReadFloat, &IXMLTypeMapper::StringToFloat);
    expect(VT_R8, &IXMLTextReader::ReadDouble, &IXMLTypeMapper::StringToDouble);
    expect(VT_DATE, &IXMLTextReader::ReadDate, &IXMLTypeMapper::StringToDate);
    expect(kByteArrayType, &IXMLTextReader::ReadBinary, &IXMLTypeMapper::StringToBinary);

    Variant none;
    ASSERT_OK(MakeArray(VT_UI1, nullptr, 0, &none));
    ASSERT_EQ(NextName(reader), u"e");
    EXPECT_EQ(Stored(Get(reader, &IXMLTextReader::ReadVariant)), Stored(none));
}

TEST(XMLTextReader, TellsWhyItCannotRead) {
    const auto reader = Open("<r>\n<a></b></r>");
    EXPECT_RESULT(reader->ReadFrom(PathText(ScratchPath("missing"))), E_INVALIDARG);
    EXPECT_EQ(TakeErrorDescription(), u"File not found.");
    // The failed ReadFrom has not cost the reader its earlier document: it goes on from the root
    // as if nothing had been asked.
    EXPECT_EQ(NextName(reader), u"a");
    EXPECT_RESULT(ReadAll(reader), E_INVALIDARG);
    EXPECT_TRUE(TakeErrorDescription().starts_with(u"Fatal error parsing xml. Line = 2, char = 6. Reason: "));
    EXPECT_RESULT(reader->ReadText(BString().put()), E_INVALIDARG);

    // These open with success, even where the root tag itself is at fault, and fail when read on.
    // In the third, p and q stand for one namespace, so p:k and q:k are the same attribute twice.
    for (const char* xml : {"<p:a/>", "<a p:k=''/>", "<a xmlns:p='u' xmlns:q='u' p:k='' q:k=''/>", "<a/><b/>", "<a>",
                            "<r><xmlns:foo/></r>", "<r><?x:y z?></r>"})
        EXPECT_RESULT(ReadAll(Open(xml)), E_INVALIDARG) << xml;
    // A fault in the DTD fails the opening itself, since the DTD comes before the root tag that
    // opening has to reach.
    for (const char* xml : {"<!DOCTYPE a [<!ENTITY a:b 'x'>]><a/>", "<!DOCTYPE a [<!ENTITY % a:b 'x'>]><a/>",
                            "<!DOCTYPE a [<!NOTATION a:b SYSTEM 'n'>]><a/>", "<!DOCTYPE a [<?x:y?>]><a/>"})
        Open(xml, E_FAIL);
    for (const char* xml : {"", "text", "<?xml version='1.x'?><a/>"}) {
        Open(xml, E_FAIL);
        EXPECT_EQ(TakeErrorDescription(), u"Unable to parse xml document.");
    }
    EXPECT_RESULT(ReadAll(Create<IXMLTextReader>(CLSID_XMLTextReader)), E_UNEXPECTED);
}

TEST(XMLTextReader, OpensOnlyPlainFilesBesideTheDocument) {
    WriteFile(ScratchPath("secret"), "secret");
    WriteFile(ScratchPath("dé/part"), "beside");
    WriteFile(ScratchPath("dé/broken.dtd"), "<!BROKEN");
    RunCommand("ln -s ../secret dé/link; mkfifo dé/pipe");
    const auto including = [](const std::string& name) {
        // broken.dtd is malformed, and the document that names it still opens and reads. The
        // entity i after e shows that reading goes on in the document once the outside text has
        // ended.
        return Open("<!DOCTYPE r SYSTEM 'broken.dtd' [<!ENTITY i '!'><!ENTITY e SYSTEM '" + name + "'>]><r>&e;&i;</r>");
    };
    EXPECT_EQ(Get(including("part"), &IXMLTextReader::ReadText), u"beside!");
    // Opening succeeds, as the entity is first needed when the text of r is read. The pipe has no
    // writer, so a plain open of it would block and hang the test.
    for (const std::string& name : std::vector<std::string>{"../secret", ScratchPath("secret"), "link", "pipe", "..",
                                                            "file://" + ScratchPath("secret"), "http://127.0.0.1:9/"})
        EXPECT_RESULT(including(name)->ReadText(BString().put()), E_INVALIDARG) << name;
    Open("<!DOCTYPE r [<!ENTITY % e SYSTEM '../secret'>%e;]><r/>", E_FAIL);
}

TEST(XMLTextReader, BoundsTheExpansionOfEntities) {
    // Each entity names the one below it twice, so e1 is 2 spaces, e2 is 4 and e40 is 2 to the
    // power of 40, over a million million characters from a document of a few kilobytes.
    const auto bomb = [](const std::string& kind, const std::string& reference, int levels = 40) {
        return "<!DOCTYPE r [<!ENTITY " + kind + "e0 ' '>" + Series(levels, [&](int level) {
                   const std::string lower = reference + "e" + std::to_string(level) + ";";
                   return "<!ENTITY " + kind + "e" + std::to_string(level + 1) + " '" + lower + lower + "'>";
               });
    };
    EXPECT_RESULT(ReadAll(Open(bomb("", "&") + "]><r>&e40;</r>")), E_INVALIDARG);
    EXPECT_RESULT(ReadAll(Open(bomb("", "&") + "]><r><a k='&e40;'/></r>")), E_INVALIDARG);
    Open(bomb("", "&") + "<!ATTLIST r k CDATA '&e40;'>]><r/>", E_FAIL);
    // In the DTD's internal part, a parameter entity may not be referred to inside a declaration.
    // The character reference for % gets round that: it is resolved when the entity is declared,
    // so the reference to the lower entity is expanded later, when e40 is used.
    Open(bomb("% ", "&#37;") + "%e40;]><r/>", E_FAIL);
    // Nothing refers to these entities; declaring a chain of 257 levels is enough to fail the
    // opening.
    Open(bomb("", "&", 257) + "]><r/>", E_FAIL);

    // No nesting here: 10,000 uses of a text of 1 MiB come to about 10 GB, so the total has to be
    // bounded as well as the depth.
    std::string wide = "<!DOCTYPE r [<!ENTITY e '" + std::string(1 << 20, 'x') + "'>]><r><a/>";
    for (int i = 0; i < 10'000; ++i) wide += "&e;";
    EXPECT_RESULT(ReadAll(Open(wide + "</r>")), E_INVALIDARG);
}

TEST(XMLTextReader, BoundsTheAttributesOfAnElement) {
    const auto withDefaults = [](int count) {
        const auto list = [](int i) { return "<!ATTLIST r k" + std::to_string(i) + " CDATA 'value'>"; };
        return "<!DOCTYPE r [" + Series(count, list) + "]><r/>";
    };
    // The reader is a temporary that is gone after this statement, so the attributes have to keep
    // what they need themselves. Index 99 is the last of the 100 defaults.
    const auto attributes = Get(Open(withDefaults(100)), &IXMLTextReader::get_Attributes);
    EXPECT_EQ(Get(attributes, &IXMLAttributes::get_Value, 99), u"value");
    Open(withDefaults(300), E_FAIL);
    EXPECT_RESULT(ReadAll(Open("<r" + ManyAttributes(4097) + "/>")), E_INVALIDARG);
}

TEST(XMLTextReader, KeepsNothingOfWhatItHasPassed) {
    std::string xml = "<r>";
    for (int i = 0; i < 20'000; ++i) xml += "<a xmlns:p='u' k='v'>text</a>\n  ";
    const auto reader = Open(xml + "</r>");
    // The document has 20,000 times 32 characters, 640,000 in all. A buffer that grew with what
    // was passed would sooner or later ask for more than 4096 bytes at once.
    EXPECT_LT(LargestAllocation([&] { EXPECT_OK(reader->SkipToEndElement()); }), 4096U);
}

// Counts what the whole process has in use, so a single figure says little and callers compare two
// of them.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

/// The most heap that reading the whole document takes beyond what it took when opened.
std::size_t PeakOfReading(const std::string& xml) {
    const auto reader = Open(xml);
    // Taken after opening, so that neither the document's text nor the reader's own setup counts.
    // The peak starts from here too, which keeps the unsigned difference from going below zero.
    // The heap is looked at on every thousandth step, so a short peak in between can go unseen.
    const std::size_t start = HeapInUse();
    std::size_t peak = start;
    VARIANT_BOOL found = VARIANT_TRUE;
    for (int step = 0; reader->Read(&found) == S_OK; ++step) {
        if (step % 1000 == 0) peak = std::max(peak, HeapInUse());
    }
    return peak - start;
}

TEST(XMLTextReader, ForgetsTheNamespacesThatWentOutOfScope) {
    const auto siblings = [](bool eachOwn) {
        return "<r>" +
               Series(200'000, [&](int i) { return "<e xmlns='urn:n" + std::to_string(eachOwn ? i : 0) + "'/>"; }) +
               "</r>";
    };
    const std::size_t shared = PeakOfReading(siblings(false));
    // Keeping the 200,000 different namespaces would take about 2 MB for their characters alone,
    // more than the 1 MiB allowed here.
    EXPECT_LT(PeakOfReading(siblings(true)), shared + (1 << 20));
}

TEST(XMLTextReader, ForgetsTheNamesThatWentOutOfScope) {
    const auto siblings = [](bool eachOwn) {
        return "<r>" +
               Series(1'000'000,
                      [&](int i) {
                          // Counting from 1,000,000 gives each number seven digits, so both
                          // documents are equally long. Keeping the names would take 16 MB, as
                          // each element brings two of 8 characters, against a margin of 4 MiB.
                          const std::string number = std::to_string(eachOwn ? 1'000'000 + i : 1'000'000);
                          return "<e" + number + " a" + number + "=''/>";
                      }) +
               "</r>";
    };
    const std::size_t shared = PeakOfReading(siblings(false));
    EXPECT_LT(PeakOfReading(siblings(true)), shared + (4 << 20));

    // A name met again after it was forgotten reads as before, and end tags are still matched with start tags.
    const auto name = [](int i) { return "e" + std::to_string(i % 3'000); };
    // Each of the 3,000 names comes twice, 3,000 elements apart. The child i puts another name
    // between a start tag and its end tag, and the mismatched pair at the end must still be
    // noticed.
    const auto reader =
        Open("<r>" + Series(6'000, [&](int i) { return "<" + name(i) + "><i/></" + name(i) + ">"; }) + "<x></y></r>");
    for (int i = 0; i < 6'000; ++i) {
        ASSERT_EQ(NextName(reader), ToUtf16(name(i)));
        ASSERT_EQ(NextName(reader), u"i");
    }
    EXPECT_RESULT(ReadAll(reader), E_INVALIDARG);
    EXPECT_TRUE(TakeErrorDescription().ends_with(u"expected end of tag 'x'"));
}

TEST(XMLTextReader, NamesMetAgainAfterTheyWereForgottenReadAsBefore) {
    // With prefixes and attributes, from entities inside and between the root's children, and declared by the DTD.
    const auto name = [](int i) { return "p:n" + std::to_string(i % 3'000); };
    const auto reader =
        Open("<!DOCTYPE r [<!ATTLIST e k CDATA 'd'><!ENTITY two '<x/><p:y/>'>]><r xmlns:p='urn:p'>" +
             Series(6'000,
                    [&](int i) {
                        return "<" + name(i) + " p:a='" + std::to_string(i) + "'>&two;</" + name(i) + ">&two;<e/>";
                    }) +
             "</r>");
    for (int i = 0; i < 6'000; ++i) {
        ASSERT_EQ(NextName(reader), ToUtf16(name(i).substr(2)));
        ASSERT_EQ(Get(reader, &IXMLTextReader::get_NamespaceURI), u"urn:p");
        ASSERT_EQ(Get(Get(reader, &IXMLTextReader::get_Attributes), &IXMLAttributes::get_Value, 0),
                  ToUtf16(std::to_string(i)));
        for (const char16_t* inner : {u"x", u"y", u"x", u"y"}) ASSERT_EQ(NextName(reader), inner);
        ASSERT_EQ(NextName(reader), u"e");
        // This value comes from the DTD alone, so what was declared there has to last through all
        // the forgetting.
        ASSERT_EQ(Get(Get(reader, &IXMLTextReader::get_Attributes), &IXMLAttributes::get_Value, 0), u"d");
    }
    EXPECT_RESULT(ReadAll(reader), S_FALSE);
}

TEST(XMLTextReader, RefusesAChildOfTheRootThatHoldsTooManyNames) {
    // Inside a child of the root, an open element may have any of the names met there: none can be forgotten.
    const auto names = [](int count) {
        return "<r><c>" + Series(count, [](int i) { return "<e" + std::to_string(i) + "/>"; }) + "</c></r>";
    };
    // The names stand inside c, not directly under the root as in the test with a million
    // elements, so they add up until c ends.
    EXPECT_RESULT(ReadAll(Open(names(150'000))), S_FALSE);
    EXPECT_RESULT(ReadAll(Open(names(250'000))), E_INVALIDARG);
    EXPECT_TRUE(TakeErrorDescription().ends_with(u"more than 200,000 element names in a child of the root"));
}

TEST(XMLTextReader, KeepsNothingOfADocumentItRefused) {
    // A content model that breaks off deep inside its groups leaves the scanner with the groups it had begun.
    std::string nested;
    for (int i = 0; i < 200; ++i) nested += "(a,";
    const std::string xml = "<!DOCTYPE r [<!ELEMENT r " + nested + "(b|c`" + std::string(201, ')') + ">]><r/>";
    WriteFile(ScratchPath("dé/doc.xml"), xml);
    const BString path = PathText(ScratchPath("dé/doc.xml"));
    const auto readOnce = [&] {
        auto reader = Create<IXMLTextReader>(CLSID_XMLTextReader);
        EXPECT_RESULT(reader->ReadFrom(path), E_FAIL);
    };
    // One run before measuring takes care of memory that is allocated once and kept. After that,
    // 2,000 refusals may add 64 KiB in all, about 32 bytes each, so even a small remainder per
    // document shows.
    readOnce();
    const std::size_t start = HeapInUse();
    for (int i = 0; i < 2'000; ++i) readOnce();
    EXPECT_LT(HeapInUse(), start + (64 << 10));
}

TEST(XMLTextReader, SurvivesEveryRefusedAllocation) {
    // Writes the file for the runs below and checks once that it opens when no allocation is
    // refused.
    Open("<r xmlns:p='urn:a-long-namespace'><p:a key='a long value'>a long text<b xmlns='u'/></p:a></r>");
    const BString path = PathText(ScratchPath("dé/doc.xml"));
    SweepAllocations([&] {
        ComPtr<IXMLTextReader> reader;
        BString xml;
        RETURN_IF_FAILED(CreateInstanceAs(reader, CLSID_XMLTextReader));
        RETURN_IF_FAILED(reader->ReadFrom(path));
        RETURN_IF_FAILED(reader->ReadElement(xml.put()));
        // The end of the text is checked, since a copy that broke off early would lack it.
        return xml.view().ends_with(u"a long text<b xmlns=\"u\"></b></p:a></r>") ? S_OK : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
