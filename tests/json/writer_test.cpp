/*
 * Writes JSON through a COM writer into a memory stream and compares the bytes. The fixture
 * connects both, and Taken returns what has been added since its last call, so one test can check
 * step after step in the same document. Many calls ignore their result, since a failure would show
 * in the text. Where refusals matter, the results are checked too, and the text at the end proves
 * that refused calls wrote nothing.
 */
#include <cmath>

#include "documents.h"

namespace vemo::test {
namespace {

class Writer : public testing::Test {
protected:
    // Members are initialised before this body runs, so both objects exist already.
    Writer() { Require(writer->putref_OutputStream(stream.get())); }

    /// What was written since the last call.
    std::string Taken() {
        // The stream is not emptied; taken remembers how far it was read. With 10 bytes taken and
        // 15 written, the last 5 are returned and taken becomes 15. This relies on the stream only
        // growing.
        const std::string_view bytes = BytesOf(*stream);
        return std::string(bytes.substr(std::exchange(taken, bytes.size())));
    }

    const ComPtr<IJSONWriter4> writer = Create<IJSONWriter4>(CLSID_JSONWriter);
    const ComPtr<IMemoryBlobStream> stream = StreamOf();
    const BSTR a = u"a"_bstr;
    std::size_t taken = 0;
};

TEST_F(Writer, LaysOutFormattedText) {
    writer->put_WriteFormatted(1);
    writer->put_IndentLevel(1);
    writer->StartObject(nullptr);
    writer->WriteLong(a, 1);
    writer->StartArray(u"b"_bstr);
    writer->WriteBooleanValue(2);
    writer->StartObject(nullptr);
    writer->EndObject();
    writer->EndArray();
    writer->EndObject();
    // One space for each level. Even an empty object is spread over two lines, and the 2 counts as
    // true.
    EXPECT_EQ(Taken(), "{\n \"a\" : 1,\n \"b\" : [\n  true,\n  {\n  }\n ]\n}");
    // Reset ends the formatting but keeps the stream. The two arrays follow each other as separate
    // documents, without a comma.
    writer->Reset();
    for (int i = 0; i < 2; ++i) {
        writer->StartArray(nullptr);
        writer->EndArray();
    }
    EXPECT_EQ(Taken(), "[][]");
}

// Goes through the places in turn: no stream, before the root, inside an object, inside an array.
// Members need a name that is not empty, array elements and the root must have none, and an end
// must match the start that is open.
TEST_F(Writer, ARefusedCallLeavesNoTrace) {
    EXPECT_RESULT(Create<IJSONWriter>(CLSID_JSONWriter)->StartObject(nullptr), E_UNEXPECTED);
    EXPECT_RESULT(writer->WriteLongValue(1), E_INVALIDARG);
    EXPECT_RESULT(writer->StartObject(a), E_UNEXPECTED);
    EXPECT_RESULT(writer->EndArray(), E_UNEXPECTED);
    EXPECT_RESULT(writer->WriteVariant(a, Variant()), E_INVALIDARG);
    ASSERT_OK(writer->StartObject(nullptr));
    EXPECT_RESULT(writer->StartArray(nullptr), E_UNEXPECTED);
    EXPECT_RESULT(writer->StartArray(u""_bstr), E_INVALIDARG);
    EXPECT_RESULT(writer->WriteLong(nullptr, 1), E_INVALIDARG);
    EXPECT_RESULT(writer->WriteLongValue(1), E_INVALIDARG);
    EXPECT_RESULT(writer->WriteVariant(a, Variant(VT_UI8, 1ULL)), E_INVALIDARG);
    // Dates end with the year 9999, near day 2958465.
    EXPECT_RESULT(writer->WriteDate(a, 1e9, VARIANT_TRUE), E_INVALIDARG);
    // An empty stream is no error, but S_FALSE tells that nothing was written, not even the name.
    EXPECT_RESULT(As<IJSONWriterImpl>(writer)->WriteStreamValue(a, StreamOf().get()), S_FALSE);
    EXPECT_RESULT(writer->EndArray(), E_UNEXPECTED);
    ASSERT_OK(writer->StartArray(a));
    ASSERT_OK(writer->WriteNullValue());
    EXPECT_RESULT(writer->WriteString(a, a), E_INVALIDARG);
    EXPECT_RESULT(As<IJSONWriterImpl>(writer)->WriteStreamValue(a, StreamOf("1").get()), E_INVALIDARG);
    ASSERT_OK(writer->EndArray());
    ASSERT_OK(writer->EndObject());
    EXPECT_EQ(Taken(), R"({"a":[null]})");
}

TEST_F(Writer, WritesEachKindOfValue) {
    Variant bytes;
    ASSERT_OK(MakeArray(VT_UI1, "abc", 3, &bytes));
    writer->StartArray(nullptr);
    writer->WriteVariantValue(bytes);
    writer->WriteVariantValue(Variant(ObjectFrom("{'x':1}").get()));
    writer->WriteUInt64Value(UINT64_MAX);
    writer->WriteFloatValue(0.1F);
    writer->WriteFloatValue(INFINITY);
    writer->WriteDoubleValue(-INFINITY);
    writer->WriteDoubleValue(NAN);
    // Bytes become base64. A float gets nine digits, which shows 0.1F as it is stored. JSON has no
    // infinity, so the largest double stands in for it, and NaN becomes a string.
    EXPECT_EQ(Taken(),
              R"(["YWJj",{"x":1},18446744073709551615,0.100000001,1.79769313e+308,-1.7976931348623157e+308,"NaN")");
    writer->WriteDateValue(45351.5, VARIANT_FALSE);
    writer->WriteDateValue(-1.25, VARIANT_FALSE);
    writer->WriteDateValue(45351.5, VARIANT_TRUE);
    // Day 45351.5 lies 19782.5 days after 1970-01-01, which makes 1709208000000 milliseconds. With
    // VARIANT_TRUE the date is written as text.
    EXPECT_EQ(Taken(), R"(,1709208000000,-2209226400000,"2024-02-29T12:00:00")");
    // 60 bytes make 20 groups of four characters. The line breaks after 76, that is after 19
    // groups, and the last group follows.
    const std::string many(60, 'x');
    Variant manyBytes;
    ASSERT_OK(MakeArray(VT_UI1, many.data(), many.size(), &manyBytes));
    writer->WriteVariantValue(manyBytes);
    std::string base64;
    for (int group = 0; group < 19; ++group) base64 += "eHh4";
    EXPECT_EQ(Taken(), ",\"" + base64 + R"(\r\neHh4")");  // The type mapper's line break, inside the text.
    writer->StartObject(nullptr);
    writer->WriteRawBytes(a, nullptr, 0);
    // A null value here writes the name and the colon alone, so the raw text that follows takes
    // the place of the value, without quotes or escapes.
    writer->WriteRawValue(a, nullptr);
    As<IJSONWriterImpl>(writer)->WriteRawText(u"é");
    EXPECT_EQ(Taken(), R"(,{"a":null,"a":é)");
}

TEST_F(Writer, RoundsToTheDecimalsAskedFor) {
    // Ties go to the even digit: 2.5 gives 2 and 0.125 gives 0.12, but 0.375 gives 0.38. 1.005 is
    // stored slightly below its name and rounds down. Trailing zeros are cut, but one digit stays
    // behind the point unless 0 decimals are asked for.
    const std::tuple<double, LONG, std::string> cases[] = {{2, 5, "2.0"},         {2.5, 0, "2"},
                                                           {0.125, 2, "0.12"},    {0.375, 2, "0.38"},
                                                           {-9.9996, 3, "-10.0"}, {1.005, 2, "1.0"},
                                                           {1e-5, 6, "0.00001"},  {1e200, 2, "1e+200"},
                                                           {0.1, 17, "0.1"},      {1.0 / 3, -1, "0.3333333333333333"}};
    writer->StartArray(nullptr);
    // A first element, so that each case below starts with a comma.
    writer->WriteNullValue();
    Taken();
    for (const auto& [value, decimals, text] : cases) {
        writer->WriteDoubleWithPrecisionValue(value, decimals);
        EXPECT_EQ(Taken(), ',' + text);
    }

    // The limit applies to the plain value and to the named member, but the array value with its
    // own precision keeps its 4 decimals.
    As<ICPPJSONWriterOptions>(writer)->put_MaxDecimals(2);
    writer->WriteDoubleValue(1.23456);
    writer->WriteDoubleWithPrecisionValue(1.23456, 4);
    writer->StartObject(nullptr);
    writer->WriteDoubleWithPrecision(a, 1.23456, 4);
    EXPECT_EQ(Taken(), R"(,1.23,1.2346,{"a":1.23)");
}

// Integers have no negative zero, so the point must be written even when 0 decimals are asked for;
// it makes the reader choose a double. A positive zero stays a plain 0.
TEST_F(Writer, NegativeZeroComesBackAsADouble) {
    writer->StartArray(nullptr);
    writer->WriteDoubleValue(-0.0);
    writer->WriteFloatValue(-0.0F);
    writer->WriteDoubleWithPrecisionValue(-0.0, 0);
    writer->WriteDoubleWithPrecisionValue(-0.0, 3);
    writer->WriteDoubleValue(0.0);
    writer->EndArray();
    EXPECT_EQ(Taken(), "[-0.0,-0.0,-0.0,-0.0,0]");

    const auto model = ObjectFrom();
    ASSERT_OK(model->AddDouble(a, -0.0));
    const std::string text = JsonOf(model);
    EXPECT_EQ(text, R"({"a":-0.0})");
    Variant value;
    VARIANT_BOOL found = VARIANT_FALSE;
    ASSERT_OK(ObjectFrom(text)->GetValue(a, &value, &found));
    EXPECT_EQ(value.vt, VT_R8);
    // The type is tested again because EXPECT_EQ does not stop the test, and dblVal has meaning
    // for VT_R8 alone. signbit is needed since -0.0 equals 0.0.
    EXPECT_TRUE(value.vt == VT_R8 && std::signbit(value.dblVal));
}

TEST_F(Writer, EscapesOnlyWhatItMust) {
    String text = u"plain text \"\\/\b\f\n\r\t\x01\x7F é\u8000😀";
    // The low surrogate comes before the high one, so they form no pair and must be escaped one by
    // one. The zero must not end the text.
    text += {0xDC00, 0xD800, 0};
    writer->StartArray(nullptr);
    writer->WriteStringValue(BString(text));
    EXPECT_EQ(Taken(), R"(["plain text \"\\/\b\f\n\r\t\u0001)"
                       "\x7F é\u8000😀"
                       R"(\uDC00\uD800\u0000")");

    // Pairs lie across the ends of the pieces in which a long text is converted.
    String faces = u"x";
    while (faces.size() < 20'000) faces += u"😀";
    // The leading x puts each pair at an odd index, so a piece with an even number of units ends
    // in the middle of a pair.
    writer->WriteStringValue(BString(faces));
    EXPECT_TRUE(Taken() == ",\"" + ToUtf8(faces) + '"');
}

TEST_F(Writer, HandsOutOnlyItsOwnMemory) {
    // Carries the array type from the start, so that what GetOutputBuffer stores is treated as
    // bytes.
    Variant bytes(VT_ARRAY | VT_UI1, nullptr);
    EXPECT_OK(writer->GetOutputBuffer(&bytes.parray));
    EXPECT_EQ(bytes.parray, nullptr);
    EXPECT_RESULT(writer->GetOutputString(BString().put()), E_INVALIDARG);

    ASSERT_OK(writer->CreateMemoryStream());
    ASSERT_OK(ArrayFrom("['é']")->ToJSON(nullptr, writer.get()));
    // Once the writer has its own memory stream, it neither accepts a null stream nor hands its
    // own one out.
    EXPECT_RESULT(writer->putref_OutputStream(nullptr), E_POINTER);
    EXPECT_EQ(Get(writer, &IJSONWriter::get_OutputStream), nullptr);
    EXPECT_EQ(Get(writer, &IJSONWriter4::GetOutputString), u"[\"é\"]");
    EXPECT_OK(writer->GetOutputBuffer(&bytes.parray));
    // UTF-8 bytes, not characters: the é takes two of the six.
    EXPECT_EQ(ElementsOf<BYTE>(bytes).size(), 6U);
}

}  // namespace
}  // namespace vemo::test
