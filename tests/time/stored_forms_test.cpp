/*
 * Checks the saved forms of the time classes, which are clones, binary streams, XML and JSON,
 * along with the comparison that judges them. Samples supplies the objects, and the round-trip
 * test takes each through the forms it supports, comparing by IsEqual and by saved bytes. Other
 * tests pin exact bytes and texts, feed in older, altered or damaged input, and look at the state
 * that a refused load leaves behind. FromXml, FromJson and LoadBytes hand back the load's own
 * result, so that a test can expect a refusal.
 */
#include "times.h"

namespace vemo::test {
namespace {

ComPtr<ITimeReference> Cairo() {
    return Get(Factory(), &ITimeZoneFactory::CreateTimeReference, u"Egypt Standard Time"_bstr);
}

// Noon on 1970-01-01, as a day count, at 5 hours and 30 minutes behind UTC. The minutes take the
// sign of the hours: the stored offset is -330, the bytes B6FE in the test of fixed bytes.
ComPtr<ITimestampOffset> Stamp() {
    auto stamp = Create<ITimestampOffset>(CLSID_TimestampOffset);
    Require(stamp->put_Timestamp(25'569.5));
    Require(stamp->SetOffset(-5, 30));
    return stamp;
}

std::vector<ComPtr<IUnknown>> Samples() {
    const auto zone = WindowsZone("W. Europe Standard Time");
    const auto empty = ExtentOf("2001", "2002");
    Require(empty->put_Empty(VARIANT_TRUE));
    return {TimeAt("-005-03-01T06:07:08.123456789"),
            DurationOf("-P1DT36H0.5S"),
            Stamp(),
            Cairo(),
            IanaReference("system"),
            InstantAt("1850-03-05T06:07:08.123", Cairo()),
            InstantAt(""),
            ExtentOf("2004-03-05T06:07", "", Cairo()),
            empty,
            Create<IUnknown>(CLSID_TimeExtent),
            zone,
            Get(zone, &ITimeZoneInfo::get_DefaultRule),
            Get(Factory(), &ITimeZoneFactory::CreateLocaleInfo, LCID{0x807})};
}

ComPtr<IUnknown> BlankLike(const ComPtr<IUnknown>& object) {
    return Create<IUnknown>(Get(object, &IClassID::get_CLSID));
}

// Text that is not JSON throws here as a mistake of the test; only the object's own verdict on the
// parsed members is answered.
HRESULT FromJson(IUnknown* object, std::string_view text) {
    const auto json = Create<IJSONObject>(CLSID_JSONObject);
    Require(json->ParseString(Text(text)));
    return As<IJSONObjectSerialize>(object)->FromJSON(nullptr, json.get());
}

/// Hands out the member list that it is given to be saved.
struct ListTaker : Implements<IXMLSerialize> {
    HRESULT Serialize(IXMLSerializeData* data) noexcept override {
        // The counted reference keeps the list usable after the serializer has finished with it.
        list = data;
        RETURN_IF_FAILED(data->put_TypeName(u"L"_bstr));
        return data->put_TypeNamespaceURI(u"urn:l"_bstr);
    }
    HRESULT Deserialize(IXMLSerializeData*) noexcept override { return E_NOTIMPL; }
    ComPtr<IXMLSerializeData> list;
};

/// A member list as an object is given it to read `xml`.
ComPtr<IXMLSerializeData> MembersOf(const std::string& xml) {
    // A list is obtained by saving a ListTaker, whose text is thrown away. The list is then filled
    // from `xml` by a reader, so a test can call Deserialize directly and see its exact result.
    const auto taker = Make<ListTaker>();
    Require(Create<IXMLSerializer>(CLSID_XMLSerializer)
                ->SaveToString(taker->AsUnknown(), nullptr, nullptr, BString().put()));
    const auto reader = Create<IXMLReader>(CLSID_XMLReader);
    Require(reader->ReadFrom(StreamOf(xml).get()));
    Require(As<IXMLObjectElement>(taker->list)->ReadXML(reader.get(), nullptr, nullptr));
    return taker->list;
}

TEST(StoredForms, EveryClassRoundTripsThroughEachOfItsForms) {
    for (const auto& sample : Samples()) {
        SCOPED_TRACE(testing::PrintToString(Get(sample, &IClassID::get_CLSID)));
        const std::string bytes = SavedBytes(sample.get());
        const auto check = [&](const ComPtr<IUnknown>& copy, const char* form) {
            EXPECT_TRUE(AreEqual(copy, sample)) << form;
            // Equal objects may still differ in what they store, as EqualityHasItsOwnRules shows
            // for the daylight flag of UTC, so the bytes are compared too.
            EXPECT_EQ(Hex(SavedBytes(copy.get())), Hex(bytes)) << form;
        };
        // IPersistStream extends IPersist, yet a query for the base interface alone must find
        // nothing.
        EXPECT_FALSE(Query<IPersist>(sample));
        check(Get(sample, &IClone::Clone), "clone");
        auto copy = BlankLike(sample);
        ASSERT_OK(As<IClone>(copy)->Assign(As<IClone>(sample).get()));
        check(copy, "assigned");

        copy = BlankLike(sample);
        ASSERT_OK(LoadBytes(copy.get(), bytes));
        check(copy, "stream");
        // Replaces the first byte, the low one of the version number. The refusal must leave the
        // copy with the value loaded before, which the next check confirms.
        EXPECT_RESULT(LoadBytes(copy.get(), "\x03" + bytes.substr(1)), E_FAIL);
        check(copy, "after a newer stream");
        // Tries proper prefixes only. The step grows with the size, 0 to 8 by ones, then 10, 12,
        // 14, 16, 19, so that long forms do not need a load for every byte.
        for (std::size_t size = 0; size < bytes.size(); size += 1 + size / 8)
            EXPECT_TRUE(FAILED(LoadBytes(copy.get(), bytes.substr(0, size)))) << size;

        // Durations leave the loop here, before both the XML and the JSON checks.
        if (Query<ITimeDuration>(sample)) continue;
        ASSERT_OK(FromXml(XmlOf(sample.get()), copy));
        check(copy, "XML");

        const auto jsonForm = Query<ICIMPersistStream>(sample);
        if (!jsonForm) continue;
        const auto stream = StreamOf();
        ASSERT_OK(jsonForm->Save(stream.get(), 15));
        copy = BlankLike(sample);
        // Saved with these flags, the form starts with a class ID that Load does not take, so it
        // is cut off. The job in the last test saves with 0 and loads from the very start.
        ASSERT_OK(As<ICIMPersistStream>(copy)->Load(StreamOf(BytesOf(*stream).substr(sizeof(CLSID))).get(), 15));
        check(copy, "JSON");
    }
}

TEST(StoredForms, BytesAndTextsAreFixed) {
    // Numbers are stored low byte first: D407 is 0x07D4, the year 2004, then come month, day,
    // hour, minute and second in two bytes each and the nanoseconds in four. That makes 22 bytes,
    // the size expected of a time below.
    EXPECT_EQ(SavedBytes(TimeAt("2004-03-05T06:07:08.000000009").get()),
              FromHex("0100 02000000 D407 0300 0500 0600 0700 0800 09000000"));
    EXPECT_EQ(SavedBytes(DurationOf("P1DT2H3M4S").get()),
              FromHex("0100 FFFF 0000 01000000 02000000 03000000 04000000 00000000"));
    EXPECT_EQ(SavedBytes(Stamp().get()), FromHex("0100 0000000060F8D840 B6FE"));
    // The 96 digits are 48 zero bytes. The final byte is the one that OlderStreamsLoad cuts off to
    // make a version 1 stream.
    EXPECT_EQ(SavedBytes(Create<IUnknown>(CLSID_TimeExtent).get()), FromHex("0200" + std::string(96, '0') + "01"));
    EXPECT_EQ(Get(ExtentOf("", "2002"), &IPersistStream::GetSizeMax), 25U);
    const std::pair<ComPtr<IUnknown>, ULONGLONG> sizes[] = {
        {TimeAt("2004"), 22},
        {DurationOf("P"), 26},
        {Stamp(), 12},
        {IanaReference("Asia/Tokyo"), 262},
        {WindowsZone("Eastern Standard Time"), 11'272'922},
        {Get(WindowsZone("Eastern Standard Time"), &ITimeZoneInfo::get_DefaultRule), 179},
        {Get(Factory(), &ITimeZoneFactory::CreateLocaleInfo, LCID{0x807}), 5266},
    };
    for (const auto& [object, size] : sizes) EXPECT_EQ(Get(object, &IPersistStream::GetSizeMax), size);
    const std::string timeXml = XmlOf(TimeAt("2004-03-05T06:07:08").get());
    EXPECT_NE(timeXml.find(">2004-03-05T06:07:08+00:00<"), timeXml.npos) << timeXml;
    ComPtr<IUnknown> read;
    // The offset in the text is passed over: the time read back is still 06:07:08, neither shifted
    // nor refused.
    ASSERT_OK(FromXml(Replaced(timeXml, "+00:00", "-05:00"), read));
    EXPECT_EQ(Iso(As<ITime>(read)), "2004-03-05T06:07:08");

    // The start is 24 hours in milliseconds, so the local date is written as if it were UTC.
    // Shifted by Tokyo's 9 hours it would be 54000000.
    EXPECT_EQ(
        JsonOf(ExtentOf("1970-01-02", "", IanaReference("Asia/Tokyo")).get()),
        R"({"type":"TimeExtent","TimeReference":{"type":"TimeReference","respectsDaylightSaving":true,)"
        R"("respectsDynamicAdjustmentRules":true,"timeZoneIANA":"Asia/Tokyo"},"start":86400000,"end":null,"empty":false})");
    const std::string xml = XmlOf(Get(WindowsZone("Eastern Standard Time"), &ITimeZoneInfo::get_DefaultRule).get());
    // The bias is in minutes to add to UTC, the opposite sign to the Windows structure, which has
    // 300 here. The daylight bias keeps the Windows sign.
    EXPECT_NE(xml.find("<Bias>-300</Bias><StandardName>Eastern Standard Time</StandardName>"), xml.npos) << xml;
    // Year 0 marks a yearly rule in the Windows manner: month 3, weekday 0, occurrence 2, which is
    // the second Sunday of March at 02:00.
    EXPECT_NE(xml.find("<DaylightDate>0000-03-00-02 02:00:00.000</DaylightDate><DaylightBias>-60<"), xml.npos) << xml;
}

TEST(StoredForms, AReferenceWritesWhatItsDocumentCanHold) {
    // Gives "system" a known meaning. It needs no undoing, as the next test's start sets TZ to UTC
    // again.
    setenv("TZ", "Europe/Berlin", 1);
    const auto loaded = IanaReference("Asia/Tokyo");
    // The same reference is saved for three document versions: 360 keeps the word "system", 330
    // gets the name of the zone it stands for, and 320 has no IANA name at all. The two older ones
    // load with zone information.
    for (const auto& [version, id] : {std::pair{360, u"system"}, {330, u"Europe/Berlin"}, {320, u""}}) {
        ASSERT_OK(LoadBytes(loaded.get(), SavedBytes(IanaReference("system").get(), vemoTalvikVersion{version})));
        EXPECT_EQ(Get(loaded, &ITimeReference::get_TimeZoneIanaID), id);
        EXPECT_EQ(bool(Get(loaded, &ITimeReference::get_TimeZoneInfo)), version < 360);
    }
}

TEST(StoredForms, OlderStreamsLoad) {
    const auto extent = Create<ITimeExtent>(CLSID_TimeExtent);
    std::string bytes = SavedBytes(ExtentOf("2001", "").get());
    // Makes a version 1 stream from a version 2 one: the first byte is replaced and the last
    // dropped, hence the size less 2.
    ASSERT_OK(LoadBytes(extent.get(), "\x01" + bytes.substr(1, bytes.size() - 2)));
    EXPECT_EQ(Get(extent, &ITimeExtent::get_Empty), VARIANT_FALSE);

    // Three empty texts between two numbers that are no longer used, then a rule whose names lack their terminators.
    const auto zone = WindowsZone("Eastern Standard Time");
    bytes =
        FromHex("0100 11111111" + std::string(24, '0') + "22222222 00000000") + std::string(172, 'A') + FromHex("0000");
    ASSERT_OK(LoadBytes(zone.get(), bytes));
    // The name field has 32 units, all filled with 0x4141. The last gives way to the terminator,
    // which leaves 31.
    EXPECT_EQ(Get(zone, &ITimeZoneInfo::get_StandardName), String(31, 0x4141));
    EXPECT_EQ(Get(zone, &ITimeZoneInfo::get_DynamicRuleCount), 0);
}

TEST(StoredForms, BadMembersAreRefused) {
    ComPtr<IUnknown> read;
    EXPECT_RESULT(FromXml(Replaced(XmlOf(TimeAt("2004").get()), "2004-01", "2004-13"), read), E_INVALIDARG);
    EXPECT_RESULT(FromXml(Replaced(XmlOf(ExtentOf("2001", "2004").get()), "2004-01", "2004-13"), read), E_INVALIDARG);
    EXPECT_TRUE(
        FAILED(FromXml(Replaced(XmlOf(WindowsZone("Turkey Standard Time").get()), "<Year>2016", "<Year>x"), read)));
    // An unknown zone name in XML is no error: the reference loads without zone information. The
    // same name in JSON is refused below.
    ASSERT_OK(FromXml(Replaced(XmlOf(Cairo().get()), "Egypt Standard Time", "Nowhere"), read));
    EXPECT_FALSE(Get(read, &ITimeReference::get_TimeZoneInfo));
    const std::string daylightMember = "<RespectsDaylightSavingTime>true</RespectsDaylightSavingTime>";
    // Without its member the flag reads as false, although the reference that was saved had it
    // set.
    ASSERT_OK(FromXml(Replaced(XmlOf(Cairo().get()), daylightMember, ""), read));
    EXPECT_EQ(Get(read, &ITimeReference::get_RespectsDaylightSavingTime), VARIANT_FALSE);
    EXPECT_RESULT(FromJson(read.get(), R"({"timeZone":"Nowhere"})"), E_FAIL);
    const auto stamp = Stamp();
    // 65541 is 65536 + 5, which would pass as 5 hours if it were cut to 16 bits. The refusal comes
    // after the timestamp has been taken, so the object is left changed.
    EXPECT_RESULT(FromJson(stamp.get(), R"({"timestamp":0,"hoursOffset":65541,"minutesOffset":0})"), E_INVALIDARG);
    EXPECT_EQ(Get(stamp, &ITimestampOffset::get_Timestamp), 25'569.0);  // Read from 0 milliseconds.
    // The same for a stream: the timestamp 99 is kept, and the offset A005, 0x05A0 or 1440
    // minutes, is refused for being a full day.
    EXPECT_RESULT(LoadBytes(stamp.get(), FromHex("0100 0000000000C05840 A005")), E_INVALIDARG);
    EXPECT_EQ(Get(stamp, &ITimestampOffset::get_Timestamp), 99);
    EXPECT_RESULT(FromJson(Stamp().get(), R"({"timestamp":0})"), E_FAIL);

    const auto json = Create<IJSONObject>(CLSID_JSONObject);
    EXPECT_RESULT(As<IJSONObjectSerialize>(ExtentOf("-005-01-01T00", ""))->ToJSON(nullptr, json.get()), E_FAIL);

    const auto reversed = Create<ITimeExtent>(CLSID_TimeExtent);
    // A start after the end is accepted from JSON, and Clone must be able to carry such an extent
    // over too.
    ASSERT_OK(FromJson(reversed.get(), R"({"start":5000,"end":1000})"));
    EXPECT_TRUE(AreEqual(Get(reversed, &IClone::Clone), reversed));
}

TEST(StoredForms, EqualityHasItsOwnRules) {
    const auto utc = ZoneReference("UTC");
    const auto cairo = Cairo();
    // Switching daylight saving off sets Cairo apart from a fresh reference, but not UTC.
    for (const auto& reference : {utc, cairo}) Require(reference->put_RespectsDaylightSavingTime(VARIANT_FALSE));
    EXPECT_TRUE(AreEqual(utc, ZoneReference("UTC")));
    EXPECT_FALSE(AreEqual(cairo, Cairo()));
    EXPECT_FALSE(AreEqual(InstantAt("2004", Cairo()), InstantAt("2004")));

    const auto locale = Create<ILocaleInfo>(CLSID_LocaleInfo);
    const auto swiss = Get(Factory(), &ITimeZoneFactory::CreateLocaleInfo, LCID{0x807});
    EXPECT_FALSE(AreEqual(locale, swiss));
    ASSERT_OK(locale->put_LocaleID(0x807));
    EXPECT_TRUE(AreEqual(locale, swiss));
    const std::string xml = XmlOf(swiss.get());
    // 11 is the length of the closing tag, so the two substrings below leave out the whole
    // element.
    const std::size_t id = xml.find("<LocaleID>"), afterId = xml.find("</LocaleID>") + 11;
    ASSERT_NE(id, xml.npos);
    EXPECT_RESULT(As<IXMLSerialize>(locale)->Deserialize(MembersOf(xml.substr(0, id) + xml.substr(afterId)).get()),
                  S_FALSE);
    // The missing member resets the ID that was 0x807 before; it is not left as it was.
    EXPECT_EQ(Get(locale, &ILocaleInfo::get_LocaleID), 0U);

    VARIANT_BOOL answer = VARIANT_FALSE;
    // Equal content is not enough for IsIdentical, as these are two objects. IsEqual, in turn,
    // refuses an object of another class instead of answering false.
    EXPECT_RESULT(As<IClone>(Stamp())->IsIdentical(As<IClone>(Stamp()).get(), &answer), S_FALSE);
    EXPECT_RESULT(As<IClone>(InstantAt("2004"))->IsEqual(As<IClone>(ExtentOf("2004", "2004")).get(), &answer),
                  E_INVALIDARG);
}

TEST(StoredForms, AZoneWithTooManyRulesIsNotSaved) {
    const auto zone = Create<ITimeZoneInfo>(CLSID_TimeZoneInfo);
    const auto rule = Create<ITimeZoneRule>(CLSID_TimeZoneRule);
    // Years 0 to 32767 make 32768 rules, one more than a signed 16-bit count can hold.
    for (LONG year = 0; year <= INT16_MAX; ++year) {
        Require(rule->put_Year(year));
        Require(zone->AddDynamicRule(rule.get()));
    }
    const auto stream = StreamOf();
    EXPECT_RESULT(As<IPersistStream>(zone)->Save(stream.get(), false), E_FAIL);
    // The refusal must come before the first byte is written, so that no partial zone is left in
    // the stream.
    EXPECT_TRUE(BytesOf(*stream).empty());
}

TEST(StoredForms, RunningOutOfMemoryIsReported) {
    const auto factory = Factory();
    const auto start = TimeAt("2020-07-01T12");
    // Steps return their result codes instead of throwing, so that a failed allocation comes out
    // as the job's answer. kWrongResult is kept for calls that succeed with a wrong outcome.
    const auto job = [&] {
        ComPtr<ITimeReference> tokyo;
        ComPtr<ITimeExtent> extent;
        ComPtr<IClone> clone;
        ComPtr<IMemoryBlobStream> stream;
        RETURN_IF_FAILED(factory->CreateTimeReferenceFromIanaID(u"Asia/Tokyo"_bstr, tokyo.put()));
        RETURN_IF_FAILED(CreateInstanceAs(extent, CLSID_TimeExtent));
        RETURN_IF_FAILED(extent->SetExtent(start.get(), start.get()));
        RETURN_IF_FAILED(extent->putref_TimeReference(tokyo.get()));
        RETURN_IF_FAILED(extent->ProjectToUTC());
        RETURN_IF_FAILED(Query<IClone>(extent)->Clone(clone.put()));
        VARIANT_BOOL equal = VARIANT_FALSE;
        RETURN_IF_FAILED(Query<IClone>(extent)->IsEqual(clone.get(), &equal));
        if (!equal) return kWrongResult;
        RETURN_IF_FAILED(CreateInstanceAs(stream, CLSID_MemoryBlobStream));
        RETURN_IF_FAILED(Query<ICIMPersistStream>(clone)->Save(stream.get(), 0));
        RETURN_IF_FAILED(stream->Seek(0, STREAM_SEEK_SET, nullptr));
        RETURN_IF_FAILED(Query<ICIMPersistStream>(extent)->Load(stream.get(), 0));
        ComPtr<ITime> end;
        SHORT hour = 0;
        RETURN_IF_FAILED(extent->get_EndTime(end.put()));
        // Noon in Tokyo, 9 hours ahead, is 03:00 in UTC. The hour has by then passed through the
        // projection, the clone, the save and the load.
        return end && SUCCEEDED(end->get_Hour(&hour)) && hour == 3 ? S_OK : kWrongResult;
    };
    ASSERT_OK(job());  // The process's tables take thousands of allocations, once.
    SweepAllocations(job);
}

}  // namespace
}  // namespace vemo::test
