/*
 * Checks the AMF3 writer byte by byte, along with the reference numbers it hands out and the calls
 * it refuses. The fixture connects a writer to a memory stream, and Taken gives the hex of what
 * was added since it was last asked. A refused call must therefore leave no trace in the next
 * expected text. Strings, objects and traits are numbered separately and keep counting through a
 * test, so later references depend on earlier writes.
 */
#include "documents.h"

namespace vemo::test {
namespace {

class Amf : public testing::Test {
protected:
    Amf() { Require(writer->putref_Stream(stream.get())); }

    /// What was written since the last call.
    std::string Taken() {
        const std::string_view bytes = BytesOf(*stream);
        // exchange hands substr the old mark and moves the mark to the present end.
        return Hex(bytes.substr(std::exchange(taken, bytes.size())));
    }

    const ComPtr<IAMFWriter> writer = Create<IAMFWriter>(CLSID_AMFWriter);
    const ComPtr<IMemoryBlobStream> stream = StreamOf();
    const BSTR a = u"a"_bstr;
    std::size_t taken = 0;
    // No test expects 99, so an output that was never set is noticed.
    LONG number = 99;
    LONG traits = 99;
};

// Integers use seven bits a byte with a continuation bit, so 200 is 81 48, or 1 * 128 + 72. From
// 0x10000000 up, and below zero, they become doubles. Lengths are doubled with the low bit set:
// two bytes give 05. The last column is the reference number, -1 where a value gets none; the
// empty string is one of those.
TEST_F(Amf, EncodesAndNumbersValues) {
    Variant bytes;
    ASSERT_OK(MakeArray(VT_UI1, "ab", 2, &bytes));
    std::tuple<Variant, const char*, LONG> cases[] = {
        {Variant(), "00", -1},
        {Variant(VT_NULL, 0), "01", -1},
        {Variant(true), "03", -1},
        {Variant(0x7F), "04 7F", -1},
        {Variant(200), "04 81 48", -1},
        {Variant(0x4000), "04 81 80 00", -1},
        {Variant(0x200000), "04 80 C0 80 00", -1},
        {Variant(0x0FFFFFFF), "04 BF FF FF FF", -1},
        {Variant(0x10000000), "05 41 B0 00 00 00 00 00 00", -1},
        {Variant(-1), "05 BF F0 00 00 00 00 00 00", -1},
        {Variant(VT_DATE, 25570.0), "05 41 94 99 70 00 00 00 00", -1},
        {Variant(u""), "06 01", -1},
        {Variant(u"a"), "06 03 61", 0},
        {Variant(u"é"), "06 05 C3 A9", 1},
        {std::move(bytes), "0C 05 61 62", 0},
    };
    for (auto& [value, hex, expected] : cases) {
        EXPECT_OK(writer->WriteVariant(&value, &number));
        EXPECT_EQ(Taken(), hex);
        EXPECT_EQ(number, expected) << hex;
    }
    Variant wide(LONGLONG{1});
    EXPECT_RESULT(writer->WriteVariant(&wide, &number), E_INVALIDARG);
    EXPECT_EQ(Taken(), "");
    // Date 25569 is 1 January 1970, hence a double of zero. The byte array was object 0, so the
    // date is object 1 and the XML object 2. That makes reference 3 invalid, as is string 2 after
    // "a" and "é".
    writer->WriteDate(25569, VARIANT_FALSE, nullptr);
    writer->WriteXML(a, nullptr);
    writer->WriteXMLReference(2);
    writer->WriteStringReference(1);
    EXPECT_RESULT(writer->WriteStringReference(2), E_INVALIDARG);
    EXPECT_RESULT(writer->WriteDateReference(3), E_INVALIDARG);
    EXPECT_EQ(Taken(), "08 01 00 00 00 00 00 00 00 00 0B 03 61 0B 04 06 02");
    writer->WriteRawShort(0x102);
    writer->WriteRawInt(0x3040506);
    writer->WriteRawUTF8(u"é"_bstr);
    // 0x8000 of these characters take 65536 bytes in UTF-8, one more than the 16-bit length can
    // hold.
    EXPECT_RESULT(writer->WriteRawUTF8(BString(String(0x8000, u'é'))), E_INVALIDARG);
    EXPECT_EQ(Taken(), "01 02 03 04 05 06 00 02 C3 A9");
}

// The associative part comes first and wants a name before each value; EndAssociativePart then
// opens the dense part. EndArray closes a part still open, but not while a name waits for its
// value.
TEST_F(Amf, ArraysKeepTheirStructure) {
    EXPECT_RESULT(Create<IAMFWriter>(CLSID_AMFWriter)->WriteNull(), E_POINTER);
    EXPECT_RESULT(writer->StartArray(0x10000000, &number), E_INVALIDARG);
    EXPECT_RESULT(writer->StartArray(-1, &number), E_INVALIDARG);
    EXPECT_OK(writer->StartArray(0, &number));
    EXPECT_OK(writer->EndArray());
    EXPECT_OK(writer->StartArray(1, &number));
    EXPECT_RESULT(writer->WriteNull(), E_UNEXPECTED);
    EXPECT_RESULT(writer->WriteMemberName(nullptr, &number), E_INVALIDARG);
    EXPECT_OK(writer->WriteMemberName(a, &number));
    EXPECT_RESULT(writer->EndArray(), E_UNEXPECTED);
    EXPECT_OK(writer->WriteArrayReference(0));
    EXPECT_OK(writer->EndAssociativePart());
    EXPECT_RESULT(writer->StartObject(a, &number), E_UNEXPECTED);
    EXPECT_OK(writer->WriteXMLDocument(nullptr, &number));
    // The two arrays took 0 and 1.
    EXPECT_EQ(number, 2);
    EXPECT_OK(writer->EndArray());
    EXPECT_RESULT(writer->EndArray(), E_UNEXPECTED);
    EXPECT_EQ(Taken(), "09 01 01 09 03 03 61 09 00 01 07 01");
}

// The byte 1B is one sealed member (1 << 4), the dynamic flag 8 and the low bits 3. The order is
// fixed: sealed names, EndSealedMembers, sealed values, then dynamic names each followed by a
// value.
TEST_F(Amf, ObjectsShareTheirTraitsWithAClone) {
    EXPECT_OK(writer->StartObjectWithTraits(u"T"_bstr, 1, 1, &traits, &number));
    EXPECT_OK(writer->WriteMemberName(a, &number));
    EXPECT_EQ(number, 1);
    EXPECT_RESULT(writer->WriteMemberName(a, &number), E_UNEXPECTED);
    EXPECT_OK(writer->EndSealedMembers());
    EXPECT_RESULT(writer->WriteMemberName(a, &number), E_UNEXPECTED);
    EXPECT_OK(writer->WriteInteger(1));
    EXPECT_RESULT(writer->WriteInteger(2), E_UNEXPECTED);
    EXPECT_OK(writer->WriteMemberNameReference(0));
    EXPECT_RESULT(writer->EndObject(), E_UNEXPECTED);
    EXPECT_EQ(Taken(), "0A 1B 03 54 03 61 04 01 00");

    // The clone takes over the open object whose last name still waits for a value, as well as the
    // numbering and the stream. Its new object becomes that value, so two EndObject calls are
    // needed.
    const auto clone = Get(writer, &IAMFWriter::Clone);
    EXPECT_RESULT(clone->StartObjectWithTraitsReference(traits + 1, &number), E_INVALIDARG);
    EXPECT_OK(clone->StartObjectWithTraitsReference(traits, &number));
    EXPECT_OK(clone->WriteObjectReference(number));
    EXPECT_OK(clone->EndObject());
    EXPECT_OK(clone->EndObject());
    EXPECT_EQ(Taken(), "0A 01 0A 02 01 01");
}

// The declared sizes are not enforced: an array of 2 closes after one value, and an object with
// two sealed names after one.
TEST_F(Amf, EndsDoNotCountWhatCame) {
    EXPECT_OK(writer->StartArray(2, &number));
    EXPECT_OK(writer->EndAssociativePart());
    EXPECT_OK(writer->WriteNull());
    EXPECT_OK(writer->EndArray());
    EXPECT_OK(writer->StartObjectWithTraits(nullptr, 2, VARIANT_FALSE, &traits, &number));
    EXPECT_OK(writer->WriteMemberName(a, &number));
    EXPECT_OK(writer->WriteMemberName(u"b"_bstr, &number));
    EXPECT_OK(writer->EndSealedMembers());
    EXPECT_OK(writer->WriteNull());
    EXPECT_OK(writer->EndObject());
    EXPECT_EQ(Taken(), "09 05 01 01 0A 23 01 03 61 03 62 01");
}

// StartObject writes 07 and the class name, and EndObject adds no bytes. A null name is written as
// the empty string, 01.
TEST_F(Amf, AnExternalizableObjectMayHoldAnother) {
    EXPECT_OK(writer->StartObject(a, &number));
    EXPECT_OK(writer->StartObject(nullptr, &number));
    EXPECT_OK(writer->EndObject());
    EXPECT_OK(writer->EndObject());
    EXPECT_EQ(Taken(), "0A 07 03 61 0A 07 01");
}

TEST_F(Amf, AnExternalizableBodyMayHoldArrays) {
    EXPECT_OK(writer->StartObject(a, &number));
    EXPECT_RESULT(writer->StartObjectWithTraits(a, 0, 0, &traits, &number), E_UNEXPECTED);
    EXPECT_OK(writer->StartArray(0, &number));
    EXPECT_OK(writer->EndArray());
    EXPECT_OK(writer->EndObject());
    // The externalizable object used up traits number 0 but can't be referred to by it, so the
    // next traits get 1.
    EXPECT_RESULT(writer->StartObjectWithTraitsReference(0, &number), E_INVALIDARG);
    EXPECT_OK(writer->StartObjectWithTraits(nullptr, 0, 0, &traits, &number));
    EXPECT_OK(writer->EndSealedMembers());
    EXPECT_OK(writer->EndObject());
    EXPECT_EQ(std::pair(traits, number), std::pair(1, 2));
    EXPECT_EQ(Taken(), "0A 07 03 61 09 01 01 0A 03 01");
}

}  // namespace
}  // namespace vemo::test
