/*
 * Compares the saved bytes of a binary message with bytes written out by hand, and checks what
 * loading makes of cut, miscounted and complete streams. The messages come from NewCall or
 * SetFault, are saved through SavedBytes or IPersistStream, and are loaded into new objects whose
 * members are then read. The last test leaves the stream aside and checks looking up members by
 * name in both message forms.
 */
#include "calls.h"
#include "support/faults.h"

namespace vemo::test {
namespace {

// Sixteen zero bytes, which the expected streams hold where a message has no object to save. The
// length is given because a zero byte would end a plain literal.
const std::string kNoObject(16, '\0');

// The copy knows only what the saved bytes told it, so anything that it answers has survived the
// stream. It is a binary message whatever the form of the argument.
ComPtr<ISystemMessage> Reloaded(const ComPtr<ISystemMessage>& message) {
    auto copy = Create<ISystemMessage>(CLSID_BinaryMessage);
    Require(LoadBytes(copy.get(), SavedBytes(message.get())));
    return copy;
}

TEST(BinaryMessage, HasAFixedFormOfWhichNoPartMayBeMissing) {
    const auto call = NewCall(CLSID_BinaryMessage, u"u"_bstr);
    ASSERT_OK(ParametersOf(call)->AddInteger(u"n"_bstr, 7));
    const auto fault = Create<ISystemMessage>(CLSID_BinaryMessage);
    // Read before SetFault: a message that was given no fault already has this text.
    EXPECT_EQ(FaultTextOf(fault), u"General Failure");
    ASSERT_OK(fault->SetFault(E_ABORT, ErrorOf(u"x").get()));

    const std::pair<ComPtr<ISystemMessage>, std::string> samples[] = {
        {call, FromHex("0100 00000000 04000000 47006F00 02000000 7500") + kNoObject + FromHex("0100") + kNoObject +
                   FromHex("01000000 02000000 6E00 0300 07000000")},
        {fault, FromHex("0100 04400080 01000000 04400080 02000000 7800") + kNoObject + FromHex("00000000")}};
    for (const auto& [message, bytes] : samples) {
        // Both sides are turned into hex so that a mismatch can be read in the output.
        EXPECT_EQ(Hex(SavedBytes(message.get())), Hex(bytes));
        // Tries each proper beginning of the stream, from no bytes up to one byte less than all,
        // each on a new message so that no earlier attempt can help it.
        for (std::size_t size = 0; size < bytes.size(); ++size)
            EXPECT_TRUE(FAILED(LoadBytes(Create<IUnknown>(CLSID_BinaryMessage).get(), bytes.substr(0, size)))) << size;
    }
    EXPECT_RESULT(LoadBytes(call.get(), FromHex("0200 00000000")), E_FAIL);
    EXPECT_TRUE(FAILED(LoadBytes(call.get(), FromHex("0100 04400080 FFFFFFFF"))));
    // S_FALSE is a success code, so a caller that tests only with FAILED takes this stream as
    // loaded; hence the exact result is compared.
    EXPECT_RESULT(LoadBytes(call.get(), FromHex("0100 04400080 00000000")), S_FALSE);
}

TEST(BinaryMessage, ACountBeyondItsRecordsFails) {
    // Ends just where the count of records belongs, so each case below can put its own count
    // between this and the records.
    const std::string head =
        FromHex("0100 00000000 04000000 47006F00 02000000 7500") + kNoObject + FromHex("0100") + kNoObject;
    const std::string record = FromHex("02000000 6E00 0300 07000000");
    // One record with a count of one loads, which shows that the failures below come from the
    // count alone.
    EXPECT_OK(LoadBytes(Create<IUnknown>(CLSID_BinaryMessage).get(), head + FromHex("01000000") + record));
    const auto unnamed = Create<ISystemMessage>(CLSID_BinaryMessage);
    // The count is two and both records are there, but the first has no name. It is read and
    // passed over, so the list ends up with one member.
    ASSERT_OK(LoadBytes(unnamed.get(), head + FromHex("02000000 00000000 0300 07000000") + record));
    EXPECT_EQ(Get(ParametersOf(unnamed), &Members::get_Count), 1);
    // The numbers are stored with the low byte first, so the last one is 2: a single record too
    // many must fail just as the huge counts do.
    for (const char* count : {"FFFFFFFF", "00000080", "02000000"}) {
        SCOPED_TRACE(count);
        const auto message = Create<IUnknown>(CLSID_BinaryMessage);
        const auto load = [&] { EXPECT_TRUE(FAILED(LoadBytes(message.get(), head + FromHex(count) + record))); };
        // A failure is not enough: no single allocation may reach 1,048,576 bytes, so memory must
        // not be set aside for the claimed count before the records are read.
        EXPECT_LT(LargestAllocation(load), 1u << 20);
    }
}

TEST(BinaryMessage, ACallRoundTrips) {
    const auto call = NewCall(CLSID_BinaryMessage);
    ComPtr<IUnknown> none;
    // Properties that were never set are reported as a failure, not as a null object with success.
    EXPECT_RESULT(call->get_Properties(none.put()), E_FAIL);
    const auto set = SetOf(u"a"_bstr, Variant(1.5));
    ASSERT_OK(call->putref_Properties(set.get()));
    ASSERT_OK(ParametersOf(call)->AddString(u"s"_bstr, u"42"_bstr));
    ASSERT_OK(ParametersOf(call)->AddDouble(u"d"_bstr, 0.5));
    ASSERT_OK(ParametersOf(call)->AddObject(u"o"_bstr, set.get()));
    EXPECT_RESULT(ParametersOf(call)->AddShort(nullptr, 1), E_INVALIDARG);

    const auto stream = StreamOf();
    // S_OK means that there are unsaved changes. Saving with `true` clears that state, so the next
    // answer is S_FALSE.
    EXPECT_OK(As<IPersistStream>(call)->IsDirty());
    ASSERT_OK(As<IPersistStream>(call)->Save(stream.get(), true));
    EXPECT_RESULT(As<IPersistStream>(call)->IsDirty(), S_FALSE);

    const auto copy = Create<ISystemMessage>(CLSID_BinaryMessage);
    // Fetched before anything is loaded and used to the end of the test: loading fills this same
    // list and does not put another in its place.
    const auto read = ParametersOf(copy);
    // Takes the namespace from the stream but adds no member, as the count of zero below shows.
    ASSERT_OK(As<IBinaryMessageImpl>(copy)->ReadParameters(StreamOf(BytesOf(*stream)).get()));
    EXPECT_EQ(Get(copy, &ISystemMessage::get_NamespaceURI), u"urn:t");
    EXPECT_EQ(Get(read, &Members::get_Count), 0);
    // Loading adds to the list and does not clear it first: three parameters loaded twice give the
    // six counted below.
    for (int time = 0; time < 2; ++time) ASSERT_OK(As<IPersistStream>(copy)->Load(StreamOf(BytesOf(*stream)).get()));
    EXPECT_EQ(Get(read, &Members::get_Count), 6);
    // The value was added as the string "42"; the getter converts it.
    EXPECT_EQ(Get(read, &Members::GetInteger, 0), 42);
    EXPECT_EQ(Get(read, &Members::GetDouble, 1), 0.5);
    LONG number = 0;
    // 0.5 has no integer form, so the conversion fails, while index 6 is one past the last of six
    // members and counts as a bad argument.
    EXPECT_RESULT(read->GetInteger(1, &number), E_FAIL);
    EXPECT_RESULT(read->GetInteger(6, &number), E_INVALIDARG);
    // The loaded set is another object than the saved one, so the two are compared by their bytes.
    EXPECT_EQ(SavedBytes(Get(read, &Members::GetObject, 2, nullptr, nullptr).get()), SavedBytes(set.get()));
    EXPECT_EQ(SavedBytes(Get(copy, &ISystemMessage::get_Properties).get()), SavedBytes(set.get()));

    // Kept for last, since from here on the list holds a member that makes every save of `copy`
    // fail.
    const Variant unsavable(Create<IUnknown>(CLSID_XssPrevention).get());
    ASSERT_OK(read->AddVariant(u"x"_bstr, &unsavable));
    EXPECT_RESULT(As<IPersistStream>(copy)->Save(ObjectStreamOn(StreamOf()).get(), false), E_FAIL);
}

TEST(BinaryMessage, ANullTextReadsAsTheEmptyTextItIsSavedAs) {
    const auto call = NewCall(CLSID_BinaryMessage);
    // A string variant whose pointer is null, which is a different thing from one that holds an
    // empty string.
    const Variant none(VT_BSTR, BSTR{});
    ASSERT_OK(ParametersOf(call)->AddVariant(u"t"_bstr, &none));
    const auto mapper = Create<IXMLTypeMapper>(CLSID_XMLTypeMapper);
    // The same checks run on the message that still holds the null and on one that has been
    // through the stream, so both must answer alike.
    for (const auto& message : {call, Reloaded(call)}) {
        const auto members = ParametersOf(message);
        // Requires the getter to answer for the null text just as the type mapper does for an
        // empty one, whatever that answer is. T is deduced from the getter's out parameter, so
        // each call below names only the variant type and the two methods.
        const auto expect = [&]<class T>(VARTYPE type, HRESULT (Members::*get)(LONG, T*) noexcept, auto parse) {
            EXPECT_EQ(AnswerOf<T>(type, [&](T* out) { return (members.get()->*get)(0, out); }),
                      AnswerOf<T>(type, [&](T* out) { return (mapper.get()->*parse)(u""_bstr, out); }))
                << type;
        };
        expect(VT_BOOL, &Members::GetBoolean, &IXMLTypeMapper::StringToBoolean);
        expect(VT_UI1, &Members::GetByte, &IXMLTypeMapper::StringToByte);
        expect(VT_I4, &Members::GetInteger, &IXMLTypeMapper::StringToInteger);
        expect(VT_R8, &Members::GetDouble, &IXMLTypeMapper::StringToDouble);
        expect(VT_DATE, &Members::GetDate, &IXMLTypeMapper::StringToDate);
        expect(VT_ARRAY | VT_UI1, &Members::GetBinary, &IXMLTypeMapper::StringToBinary);
        EXPECT_EQ(Get(members, &Members::GetString, 0), u"");
    }
}

TEST(BinaryMessage, FaultRecordsKeepTheirOrder) {
    const auto records = Create<IErrorRecords>(CLSID_VEMOExtendedErrorInfo);
    const auto fault = Create<ISystemMessage>(CLSID_BinaryMessage);
    ASSERT_OK(fault->SetFault(E_ABORT, As<IErrorInfo>(records).get()));
    // The error object has no records yet, but the fault read back has one.
    EXPECT_EQ(Get(Get(Reloaded(fault), &ISystemMessage::get_FaultInfo), &IErrorRecords::GetRecordCount), 1u);

    // Added after SetFault and still saved with the fault, so the message refers to this error
    // object and did not copy it.
    for (LONG i = 0; i < 3; ++i) {
        ERRORINFO info{E_FAIL + i, 0, GUID_NULL, IStream::kIID, 0};
        // The first text comes back as the description and the second as the source.
        Variant texts[] = {Variant(u"text " + ToUtf16(std::to_string(i))), Variant(u"source")};
        DISPPARAMS parameters{texts, nullptr, 2, 0};
        ASSERT_OK(records->AddErrorRecord(&info, 0, &parameters, nullptr, 0));
    }
    const auto copy = Reloaded(fault);
    EXPECT_EQ(Hex(SavedBytes(copy.get())), Hex(SavedBytes(fault.get())));
    const auto read = Get(copy, &ISystemMessage::get_FaultInfo);
    // Index 0 is the record added last: i ran to 2, hence E_FAIL + 2 and "text 2".
    EXPECT_EQ(Get(read, &IErrorRecords::GetBasicErrorInfo, 0).hrError, E_FAIL + 2);
    const auto newest = Get(read, &IErrorRecords::GetErrorInfo, 0, LOCALE_ENGLISH_US);
    EXPECT_EQ(Get(newest, &IErrorInfo::GetDescription), u"text 2");
    EXPECT_EQ(Get(newest, &IErrorInfo::GetSource), u"source");
    EXPECT_EQ(Get(newest, &IErrorInfo::GetGUID), IStream::kIID);
}

TEST(MemberLists, FindGivesTheFirstOfANameAsTheListGrows) {
    for (const CLSID& form : {CLSID_Message, CLSID_BinaryMessage}) {
        const auto list = ParametersOf(NewCall(form));
        // The list is searched between additions until it holds 100 members, so the search has to
        // keep up with a list that changes.
        for (LONG i = 0; i < 50; ++i) {
            const BString name(u"m" + ToUtf16(std::to_string(i)));
            LONG index = 0;
            ASSERT_RESULT(list->Find(name, &index), S_FALSE);
            ASSERT_EQ(index, -1);
            for (int copy = 0; copy < 2; ++copy) ASSERT_OK(list->AddInteger(name, copy));
            // Each name is added twice in a row, so name i has the places 2i and 2i + 1: "m3" is
            // at 6 and 7, and 6 must be found.
            ASSERT_EQ(Get(list, &Members::Find, name), 2 * i);
        }
    }
}

}  // namespace
}  // namespace vemo::test
