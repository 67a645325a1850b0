/*
 * Drives a JSON reader through its COM interfaces and checks its tokens, error texts, encodings,
 * typed values and ways of moving ahead. A reader stands on the first token as soon as a text is
 * loaded, so a type or value can be read before the first call of Read. Read answers S_OK for a
 * further token and S_FALSE at the end; after a failure the tests fetch the error description
 * before the next call can replace it. Streams add encoding detection and loading in chunks to
 * what strings exercise. Reparsed sends bytes through a reader and an array back to text, so one
 * comparison covers decoding, parsing and writing.
 */
#include <cmath>

#include "documents.h"
#include "vemo/platform/error_info.h"

namespace vemo::test {
namespace {

using namespace std::literals;

// Counted in bytes, so the UTF-16 texts below halve it to 131072 units.
constexpr std::size_t kChunkSize = 0x40000;

/// Reads to the end, and answers the first failure or S_FALSE.
HRESULT ReadAll(IJSONReader& reader, HRESULT result) {
    while (result == S_OK) result = reader.Read();
    return result;
}

/// A reader that stands on the one element of an array.
ComPtr<IJSONReader4> On(const std::string& token) {
    // The brackets are needed because a bare value is no document: "12 " is refused below. The
    // token may also be a list such as "[1], 'a', 3"; the one Read then leaves the reader on its
    // first element.
    auto reader = ReaderOf('[' + token + ']');
    Require(reader->Read());
    return reader;
}

LONG TypeOf(const ComPtr<IJSONReader4>& reader) { return Get(reader, &IJSONReader::get_TokenType); }

// White space between tokens is lost on the way, so callers compare with the compact form.
std::string Reparsed(std::string_view bytes) {
    const auto reader = Create<IJSONReader>(CLSID_JSONReader);
    Require(reader->ReadFromStream(StreamOf(bytes).get()));
    const auto array = ArrayFrom();
    Require(array->ParseJSON(reader.get()));
    return JsonOf(array);
}

TEST(Reader, WalksTheTokensAndEndsOnce) {
    // Mixes what the reader tolerates: a byte order mark, single quotes around a double one, a
    // no-break space after the colon, and literals in any case.
    const auto reader = ReaderOf("\xEF\xBB\xBF{'a\"' :\xC2\xA0[TRUE, Null, nan, \"\\\\\"]}\n");
    std::vector<LONG> types;
    // The type is taken before the first Read, or the opening brace would be missed.
    do types.push_back(TypeOf(reader));
    while (reader->Read() == S_OK);
    // In order: brace 5, name 1, bracket 7, TRUE 3, Null 4, nan 2, string 1, then the closing 8
    // and 6. Names and strings share the type 1.
    EXPECT_EQ(types, (std::vector{5, 1, 7, 3, 4, 2, 1, 8, 6}));
    EXPECT_EQ(TypeOf(reader), vemoJSONNoToken);
    EXPECT_RESULT(reader->Read(), E_UNEXPECTED);
    EXPECT_TRUE(
        TakeErrorDescription().starts_with(u"Attempted to read past the end of input data; state : endOfObject"));
}

TEST(Reader, ReportsMalformedText) {
    // Each fault is the beginning of the expected description. Texts with a zero inside need the
    // sv suffix, since a plain literal would end there. Between tokens a zero ends the text, as in
    // "{'a':{}\0", but directly behind a digit it becomes part of the number and spoils it.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[1  2, 3]", "Expected to find comma, colon or start of array; state : inArrayValue; buffer : 1  2,"},
        {"[{}}", "Unexpected '}'; state : startOfArray; buffer : }"},
        {"[1,]", "Unexpected ']'; state : inArrayValueDelimiter"},
        {"{a:1}", "Expected to find comma"},
        {"12 ", "Expected to find comma, colon or start of array; state : Empty"},
        {"{}{}", "Unexpected '{'"},
        {"{[]}", "Unexpected '['"},
        {"[],", "Unexpected ','"},
        {"[1,,2]", "Unexpected ','"},
        {"['a':1]", "Unexpected ':'"},
        {"{'a''b'}", "Unexpected single or double quote"},
        {"['a\\']", "Unexpected end of file while looking for closing single or double quote"},
        {"['a'", "Unexpected end of file;"},
        {"[12", "Unexpected end of file;"},
        {"{'a':{}\0"sv, "Unexpected end of file;"},
        {"[+1]", "Unrecognized token type"},
        {"[-]", "Unrecognized token type"},
        {"[Infinity]", "Unrecognized token type"},
        {"[0e]", "invalid double value"},
        {"[1.0e+]", "invalid double value"},
        {"[0x1]", "invalid double value"},
        {"[1+2]", "invalid double value"},
        {"[1e999]", "invalid double value"},
        {"[1\0]"sv, "invalid double value"},
    };
    // One reader serves all cases, so each also shows that the failure before it does not hinder
    // the next text.
    const auto reader = Create<IJSONReader>(CLSID_JSONReader);
    for (const auto& [text, fault] : cases) {
        // Loading already looks at the first token and may fail by itself; ReadAll then returns
        // that failure without calling Read.
        EXPECT_RESULT(ReadAll(*reader, reader->ReadFromString(Text(text))), E_UNEXPECTED) << text;
        EXPECT_EQ(ToUtf8(TakeErrorDescription()).substr(0, fault.size()), fault);
    }
    EXPECT_RESULT(ReadAll(*reader, reader->ReadFromString(Text("[]\0 padding"sv))), S_FALSE);
    EXPECT_RESULT(reader->ReadFromString(Text("]" + std::string(80, 'x'))), E_UNEXPECTED);
    // The excerpt is cut at 50 units: the bracket and 49 of the 80 letters.
    EXPECT_TRUE(TakeErrorDescription().ends_with(u"buffer : ]" + String(49, u'x')));
}

// The outermost brace closes with the last character, so each shorter piece is incomplete,
// wherever it ends: in a name, a literal, a nested value or behind a comma.
TEST(Reader, RefusesEveryCutOfADocument) {
    const std::string document = R"({"a":[1,{},[],{"b":[[]]},"x"],"c":{"d":{}},"e":[{"f":true}],"g":null})";
    const auto reader = Create<IJSONReader>(CLSID_JSONReader);
    for (std::size_t size = 1; size < document.size(); ++size) {
        const std::string cut = document.substr(0, size);
        EXPECT_RESULT(ReadAll(*reader, reader->ReadFromString(Text(cut))), E_UNEXPECTED) << cut;
        EXPECT_TRUE(TakeErrorDescription().starts_with(u"Unexpected end of file")) << cut;
        // The added spaces make even the shortest cut three bytes long and put white space, or
        // more string content, behind the cut.
        EXPECT_RESULT(ReadAll(*reader, reader->ReadFromStream(StreamOf(cut + "  ").get())), E_UNEXPECTED) << cut;
        EXPECT_RESULT(Create<IJSONObject>(CLSID_JSONObject)->ParseString(Text(cut)), E_UNEXPECTED) << cut;
    }
    EXPECT_RESULT(ReadAll(*reader, reader->ReadFromString(Text(document + " \n"))), S_FALSE);
    // Taken as UTF-16 for its zero byte: "[" and an odd byte.
    EXPECT_RESULT(ReadAll(*reader, reader->ReadFromStream(StreamOf("\x5B\x00\x5D"sv).get())), E_UNEXPECTED);
}

TEST(Reader, DetectsTheEncoding) {
    // UTF-8 and UTF-16, each with and without a byte order mark, and with leading white space.
    // U+3000 is the hard one: neither of its bytes is zero in the place where '[' has a zero
    // byte... so the usual pattern of ASCII in UTF-16 is absent.
    for (const std::string& bytes :
         {"[\"é\"]"s, "\xEF\xBB\xBF[\"é\"]"s, "\n [\"é\"]"s, "\t [\"é\"]"s, " [\"é\"]"s, Utf16Bytes(u"[\"é\"]"),
          Utf16Bytes(u"\uFEFF[\"é\"]"), Utf16Bytes(u"\u3000[\"é\"]")}) {
        EXPECT_EQ(Reparsed(bytes), "[\"é\"]") << Hex(bytes);
    }
    const auto reader = Create<IJSONReader>(CLSID_JSONReader);
    EXPECT_RESULT(reader->ReadFromStream(StreamOf("abc").get()), E_INVALIDARG);
    // The error object is fetched whole here because its source is checked as well as its
    // description.
    ComPtr<IErrorInfo> error;
    ASSERT_OK(GetErrorInfo(0, error.put()));
    EXPECT_EQ(Get(error, &IErrorInfo::GetDescription), u"Could not determine encoding");
    EXPECT_EQ(Get(error, &IErrorInfo::GetSource), u"\"vemoSystem.JSONReader\"");
    // 0xC3 opens a two-byte sequence, but a space follows. The text is short enough for the fault
    // to show while the stream is loaded, not at a later Read.
    EXPECT_RESULT(reader->ReadFromStream(StreamOf("[\"a text of some length \xC3 and more of it\"]").get()),
                  E_INVALIDARG);
    EXPECT_TRUE(TakeErrorDescription().starts_with(u"Input buffer is empty or contains invalid UTF8"));
    // An empty stream loads without complaint; the failure comes when something is parsed from it.
    EXPECT_OK(reader->ReadFromStream(StreamOf().get()));
    EXPECT_RESULT(ObjectFrom()->ParseJSON(reader.get()), E_UNEXPECTED);
}

TEST(Reader, TokensSurviveEveryChunkEnd) {
    const std::string tail = R"("é😀\\\"\n",-12.5,1e+30,true,{"k":null}])";
    // inFirst is the number of bytes of the tail that still fit into the first chunk. With 3, the
    // bracket and the spaces fill kChunkSize - 3 bytes, and the chunk ends inside the "é". At 0
    // the tail starts with the second chunk.
    for (std::size_t inFirst = 0; inFirst <= tail.size(); ++inFirst) {
        EXPECT_EQ(Reparsed('[' + std::string(kChunkSize - 1 - inFirst, ' ') + tail), '[' + tail) << inFirst;
        // The same in units of two bytes. The tail is three units shorter in UTF-16 than in UTF-8
        // bytes, so in the last three rounds it ends before the chunk does.
        const String wide = u'[' + String(kChunkSize / 2 - 1 - inFirst, u' ') + ToUtf16(tail);
        EXPECT_EQ(Reparsed(Utf16Bytes(wide)), '[' + tail) << inFirst;
    }
    // The number of backslashes is even, so they form 393216 escaped pairs and the closing quote
    // is not escaped. The token spans more than three chunks.
    const std::string longToken = "[\"" + std::string(3 * kChunkSize, '\\') + "\"]";
    EXPECT_TRUE(Reparsed(longToken) == longToken);
}

// Text is decoded a block of sixteen bytes at a time while it stays ASCII.
TEST(Reader, DecodesLettersBeyondAsciiAtAnyPlace) {
    // The letters start at byte 2 + before, from 2 to 41, which covers each offset within a block
    // of sixteen. The filler behind them keeps the length the same.
    for (std::size_t before = 0; before < 40; ++before) {
        const std::string text = "[\"" + std::string(before, 'a') + "é東😀" + std::string(40 - before, 'b') + "\"]";
        EXPECT_EQ(Reparsed(text), text) << before;
        const auto reader = Create<IJSONReader>(CLSID_JSONReader);
        // The same places with a broken sequence: '(' cannot follow 0xC3.
        const std::string broken = "[\"" + std::string(before, 'a') + "\xC3(" + std::string(40 - before, 'b') + "\"]";
        EXPECT_EQ(reader->ReadFromStream(StreamOf(broken).get()), E_INVALIDARG) << before;
    }
}

// A reader keeps its buffers for the next document, which must see nothing of the last one.
TEST(Reader, OneReaderReadsDocumentsInTurn) {
    const std::string large = "[\"" + std::string(kChunkSize, 'x') + "\",\"é\"]";
    // Pairs of input and expected output; an empty output marks a document that must fail. The
    // large one comes first, so the shorter ones meet buffers that have already held more text,
    // and the last cut is a beginning of that same text.
    const std::pair<std::string, std::string> documents[] = {
        {large, large},           {"[1,\"é\"]", "[1,\"é\"]"}, {Utf16Bytes(u"[\"ü\",2]"), "[\"ü\",2]"},
        {"[\"cut", ""},           {"[true]", "[true]"},       {"\xEF\xBB\xBF[{\"a\":[]}]", "[{\"a\":[]}]"},
        {large.substr(0, 9), ""}, {"[null]", "[null]"}};
    const auto reader = Create<IJSONReader>(CLSID_JSONReader);
    for (const auto& [bytes, json] : documents) {
        const auto array = ArrayFrom();
        // Even the cut documents load; their fault shows only in ParseJSON.
        ASSERT_OK(reader->ReadFromStream(StreamOf(bytes).get()));
        const HRESULT result = array->ParseJSON(reader.get());
        EXPECT_EQ(json.empty() ? E_UNEXPECTED : S_OK, result) << json;
        if (!json.empty()) {
            EXPECT_TRUE(JsonOf(array) == json) << json.substr(0, 20);
        }
        // A string between two streams makes the reader change its source each time. The array is
        // reused too, and must hold the new text alone, even after a failed parse.
        ASSERT_OK(reader->ReadFromString(u"[\"text\"]"_bstr));
        ASSERT_OK(array->ParseJSON(reader.get()));
        EXPECT_EQ(JsonOf(array), "[\"text\"]");
    }
}

TEST(Reader, ValuesTakeTheNarrowestType) {
    const struct {
        const char* token;
        VARTYPE type;
        // The whole eight bytes of the value are compared. This tells NaN apart, which never
        // equals itself, shows that a VT_I4 leaves the upper half zero, and that '' gives a null
        // BSTR.
        LONGLONG bits;
        // 99 means that the call left the count alone, as for integers. Otherwise it is the digits
        // after the point plus one, so 1.25 gives 3, or -1 for exponents, NaN and integers too
        // large for 64 bits.
        LONG decimals = 99;
    } cases[] = {
        {"-2147483648", VT_I4, 0x80000000},
        {"2147483648", VT_I8, 0x80000000},
        {"-9223372036854775808", VT_I8, INT64_MIN},
        {"18446744073709551615", VT_UI8, -1},
        {"18446744073709551616", VT_R8, std::bit_cast<LONGLONG>(0x1p64), -1},
        {"-9223372036854775809", VT_R8, std::bit_cast<LONGLONG>(-0x1p63), -1},
        {"1.25", VT_R8, std::bit_cast<LONGLONG>(1.25), 3},
        {"1.5e5", VT_R8, std::bit_cast<LONGLONG>(1.5e5), -1},
        {"9007199254740993.0", VT_R8, std::bit_cast<LONGLONG>(0x1p53), 2},
        // Long fractions, and a block of eight units that holds an exponent.
        {"-123.45678901234568", VT_R8, std::bit_cast<LONGLONG>(-123.45678901234568), 15},
        {"0.12345678", VT_R8, std::bit_cast<LONGLONG>(0.12345678), 9},
        {"0.123456789012345678", VT_R8, std::bit_cast<LONGLONG>(0.123456789012345678), 19},
        {"1.2345678e3", VT_R8, std::bit_cast<LONGLONG>(1234.5678), -1},
        {"NaN", VT_R8, 0x7FF8000000000000, -1},
        {"''", VT_BSTR, 0},
        {"null", VT_EMPTY, 0},
    };
    for (const auto& expected : cases) {
        Variant value;
        LONG decimals = 99;
        EXPECT_OK(On(expected.token)->ReadValueEx(&value, &decimals));
        EXPECT_EQ(std::tie(value.vt, value.llVal, decimals), std::tie(expected.type, expected.bits, expected.decimals))
            << expected.token;
    }
}

TEST(Reader, TypedReadsConvert) {
    // Fractions are dropped towards zero, not rounded. NaN and values below the range give the
    // smallest integer, while a positive overflow is refused in the next test.
    EXPECT_EQ(Get(On("-1.9"), &IJSONReader::ReadLong), -1);
    EXPECT_EQ(Get(On("'12'"), &IJSONReader::ReadLong), 12);
    EXPECT_EQ(Get(On("NaN"), &IJSONReader::ReadLong), INT32_MIN);
    EXPECT_EQ(Get(On("1.5e3"), &IJSONReader3::ReadInt64), 1500);
    EXPECT_EQ(Get(On("-1e30"), &IJSONReader3::ReadInt64), INT64_MIN);
    EXPECT_EQ(Get(On("'abc'"), &IJSONReader3::ReadInt64), 0);
    EXPECT_EQ(Get(On("18446744073709551615"), &IJSONReader3::ReadUInt64), UINT64_MAX);
    EXPECT_TRUE(std::isnan(Get(On("null"), &IJSONReader::ReadDouble)));
    EXPECT_EQ(Get(On("'-INF'"), &IJSONReader::ReadDouble), -INFINITY);
    EXPECT_EQ(Get(On("2"), &IJSONReader::ReadBoolean), VARIANT_TRUE);
    EXPECT_EQ(Get(On("'FALSE'"), &IJSONReader::ReadBoolean), VARIANT_FALSE);
    EXPECT_EQ(Get(On("1.50"), &IJSONReader::ReadString), u"1.50");
    // Starts non-null, so the check below proves that a null was stored for the empty string.
    BSTR empty = u"x"_bstr;
    EXPECT_OK(On("''")->ReadString(&empty));
    EXPECT_EQ(empty, nullptr);
    EXPECT_EQ(Get(On(R"('\u00E9\/\'\q\u12')"), &IJSONReader::ReadString), uR"(é/'\q\u12)");
    // Day 25569 is 1970-01-01; one day and six hours later is 25570.25.
    EXPECT_EQ(Get(On("'1970-01-02T06:00:00'"), &IJSONReader::ReadDate), 25570.25);
    // Numbers count milliseconds from 1970, here -25569.75 days. Negative dates count days down
    // but hours up, so 06:00 on day -1 is -1.25, not -0.75.
    EXPECT_EQ(Get(On("-2209226400000"), &IJSONReader::ReadDate), -1.25);  // 1899-12-29 06:00
    EXPECT_EQ(Get(On("1e5"), &IJSONReader3::IsFloatingPoint), VARIANT_FALSE);
}

TEST(Reader, RefusedReadsStayOnTheToken) {
    // Its members share one storage, so the single check of llVal at the end shows that none of
    // the refused reads wrote to its target.
    Variant out(LONGLONG{7});
    const auto large = On("3000000000");
    EXPECT_RESULT(large->ReadLong(&out.lVal), DISP_E_OVERFLOW);
    EXPECT_OK(large->ReadDoubleEx(VARIANT_FALSE, &Variant().put()->dblVal));
    EXPECT_EQ(TypeOf(large), vemoJSONNumber);
    EXPECT_RESULT(On("-1")->ReadUInt64(&out.ullVal), DISP_E_OVERFLOW);
    EXPECT_RESULT(On("true")->ReadDouble(&out.dblVal), E_UNEXPECTED);
    EXPECT_RESULT(On("'yes'")->ReadBoolean(&out.boolVal), E_FAIL);
    EXPECT_RESULT(On("''")->ReadLong(&out.lVal), E_FAIL);
    EXPECT_EQ(out.llVal, 7);
    // A string in an array is no property name, though both have the same token type.
    EXPECT_RESULT(On("'a'")->ReadPropertyName(BString().put()), E_UNEXPECTED);
}

TEST(Reader, FindsPropertiesPastNestedValues) {
    // The value 1 can only come from the outer "b"; both nested ones hold 0. The word junk shows
    // that skipped values are not checked as tokens, and "B" that case does not matter.
    const auto reader = ReaderOf(R"({"x":{"b":0},"y":[0,junk,[{"b":0}]],"b":1,"c":2,"d":3})");
    EXPECT_EQ(Get(reader, &IJSONReader::MoveToProperty, u"B"_bstr), VARIANT_TRUE);
    EXPECT_EQ(Get(reader, &IJSONReader3::ReadInt64), 1);
}

TEST(Reader, StopsOnAListedNameOrBehindTheObject) {
    const auto reader = ReaderOf(R"({"a":1,"c":2,"d":[3]})");
    const auto names = Create<IStringArray>(CLSID_StrArray);
    ASSERT_OK(names->Add(u"z"_bstr));
    ASSERT_OK(names->Add(u"C"_bstr));
    // Answers the index in the list, 1 for "C", and leaves the reader on the value of that member.
    EXPECT_EQ(Get(reader, &IJSONReader::ReadToEndOfObject, names.get()), 1);
    EXPECT_EQ(Get(reader, &IJSONReader::ReadLong), 2);
    VARIANT_BOOL found = VARIANT_TRUE;
    // The search runs forward only: "a" lies behind, so the rest of the object is passed and
    // nothing found.
    EXPECT_RESULT(reader->MoveToProperty(u"a"_bstr, &found), S_FALSE);
    EXPECT_EQ(found, VARIANT_FALSE);
    EXPECT_RESULT(ReaderOf("[1]")->MoveToProperty(u"a"_bstr, &found), E_UNEXPECTED);
}

TEST(Reader, SkipsAnyDepthButNotACut) {
    // A skip that called itself for each level would run out of stack here. It stops on the
    // bracket that matches the first one, so a further Read reaches the 7.
    const auto reader = On(std::string(1'000'000, '[') + std::string(1'000'000, ']') + ",7");
    EXPECT_OK(reader->SkipToEndOfArray(VARIANT_FALSE));
    EXPECT_EQ(Get(reader, &IJSONReader::IsEndOfArray), VARIANT_TRUE);
    EXPECT_OK(reader->Read());
    EXPECT_EQ(Get(reader, &IJSONReader::ReadLong), 7);
    EXPECT_RESULT(ReaderOf(R"({"a":{})")->SkipToEndOfObject(VARIANT_FALSE), E_UNEXPECTED);
}

TEST(Reader, NestedValuesComeAsTextOrAsObjects) {
    const auto reader = On("{'a' : [1]}, []");
    Variant value;
    ASSERT_OK(reader->put_NestedValueAsText(VARIANT_TRUE));
    EXPECT_OK(reader->ReadValue(&value));
    // The text is written anew, not cut from the source: the spaces are gone and the quotes are
    // double.
    EXPECT_EQ(View(value.bstrVal), uR"({"a":[1]})");
    ASSERT_OK(reader->put_NestedValueAsText(VARIANT_FALSE));
    EXPECT_RESULT(reader->ReadValue(value.put()), E_UNEXPECTED);
    // This parses the text passed in, whatever the reader stands on.
    EXPECT_EQ(JsonOf(As<IJSONArray>(Get(reader, &IJSONReader::ReadSerializedObject, u"[1, 2]"_bstr))), "[1,2]");
}

TEST(Reader, BookmarksNeedTheWholeText) {
    const auto reader = On("[1], 'a\\tb', 3");
    // SkipArray moves past the closing bracket to the next element, unlike SkipToEndOfArray, so
    // the bookmark lies on the string.
    ASSERT_OK(reader->SkipArray());
    ASSERT_OK(reader->SetBookmark(nullptr));
    EXPECT_RESULT(ReadAll(*reader, S_OK), S_FALSE);
    // A null and an empty name mean the same bookmark, and it can be reached even after the end
    // was read.
    EXPECT_OK(reader->GoToBookmark(u""_bstr));
    EXPECT_EQ(Get(reader, &IJSONReader::ReadString), u"a\tb");
    EXPECT_RESULT(ReadAll(*reader, S_OK), S_FALSE);
    EXPECT_RESULT(reader->GoToBookmark(u"other"_bstr), E_INVALIDARG);

    ASSERT_OK(reader->ReadFromString(u"[]"_bstr));
    // Loading a new text drops the bookmarks of the old one.
    EXPECT_RESULT(reader->GoToBookmark(nullptr), E_INVALIDARG);
    // One byte longer than a chunk, so the text is not yet complete in memory when the bookmark is
    // asked for.
    ASSERT_OK(reader->ReadFromStream(StreamOf('[' + std::string(kChunkSize, ' ')).get()));
    EXPECT_RESULT(reader->SetBookmark(nullptr), E_FAIL);
}

}  // namespace
}  // namespace vemo::test
