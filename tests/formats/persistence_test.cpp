/*
 * Checks how the formats are stored, copied and written as XML, and how they answer bad input.
 * Forms are given as hex text and loaded into a format; saving it again shows which fields it
 * took, since the bytes must match. One table holds a current and an older form for each format,
 * and several tests walk it. The rest cover cut or damaged forms, null pointers, extreme values,
 * fixed sizes and failing allocations.
 */
#include "formatting.h"
#include "support/faults.h"
#include "vemo/xml.h"

namespace vemo::test {
namespace {

// Three significant digits, right-aligned in 7, grouped, with a plus; the newer form adds the suffix "m".
const std::string kFields = " 01000000 03000000 00000000 07000000 FFFF 0000 FFFF ";
// Each form starts with a two-byte version, low byte first; the other numbers are stored the same
// way, so 07000000 is 7 and FFFF is VARIANT_TRUE. These strings must stand above the tables built
// from them, as constants of one source file are initialized from top to bottom.
const std::string kOld = " 0100" + kFields;
// The suffix is stored as its length in bytes, then its UTF-16 units without a terminator: 2 and
// "m".
const std::string kNew = " 0200" + kFields + "02000000 6D00 ";

// The number format as made, with the newer form's empty suffix.
const std::string kUsualNumber = " 0200 00000000 06000000 01000000 0C000000 0000 0000 0000 00000000 ";

// Wraps a number format's form in a scale format's form, so that the nested object is stored and
// loaded too. The newer version ends with one more 8-byte field, which the callers append
// themselves.
std::string ScaleForm(const std::string& version, const std::string& number, const std::string& format = "01000000") {
    return version + format + " 19474F7E548ED211AAD8000000000000 00000000" + number +
           "02000000 2F00 0000000000000040 08000000 02000000 3D00 0A000000 02000000 7800 FFFF 0000 0100";
}

/// Each format with unusual settings, in its current form and in that for document version 1.
const struct {
    CLSID clsid;
    std::string current;
    // What saving for document version 1 must give. Formats whose form did not change have the
    // same bytes in both.
    std::string old;
    // Null for the scale format, which gives no such text. The others show that the settings took
    // effect: the width of 7 covers " +1,230" without the suffix, and the direction format brings
    // 1234 to 154 and shows 90 - 154 = -64.
    const char* textOf1234;
} kForms[] = {
    {CLSID_NumericFormat, kNew, kOld, " +1,230 m"},
    {CLSID_AngleFormat, "0300 FFFF" + kNew + "0000", "0200 FFFF" + kOld, "  +21.5 m"},
    {CLSID_LatLonFormat, "0400 FFFF 0100 0000 FFFF" + kNew + "0000", "0300 FFFF 0100 0000 FFFF" + kOld,
     "+1234°0'0 m\"N"},
    {CLSID_PercentageFormat, "0200 FFFF" + kNew, "0200 FFFF" + kOld, "+123,000 m%"},
    {CLSID_RateFormat, "0200 0000000000000040 02000000 7800" + kNew, "0200 0000000000000040 02000000 7800" + kOld,
     "   +617 mx"},
    {CLSID_CurrencyFormat, "0100", "0100", "$1,234.00"},
    {CLSID_CustomNumberFormat, "0100 04000000 3000 7800", "0100 04000000 3000 7800", "1234x"},
    {CLSID_FractionFormat, "0100 01000000 08000000", "0100 01000000 08000000", "1234"},
    {CLSID_ScientificFormat, "0200 01000000", "0200 01000000", "1.2e+03"},
    {CLSID_DirectionFormat, "0200 02000000 03000000 00000000 01000000 FFFF", "0100 02000000 03000000 00000000 01000000",
     "-64°00'00.0\""},
    {CLSID_ScaleFormat, ScaleForm("0200", kNew) + "0000000000002440", ScaleForm("0100", kOld), nullptr},
};

TEST(StoredForms, LoadSaveAndCloneByteForByte) {
    for (const auto& form : kForms) {
        SCOPED_TRACE(form.current);
        const auto format = Create<IClone>(form.clsid);
        ASSERT_OK(LoadBytes(format.get(), FromHex(form.old)));
        // Both sides go through the same hex writer, so spacing in the tables does not matter and
        // a mismatch can be read.
        EXPECT_EQ(Hex(SavedBytes(format.get(), vemoTalvikVersion{1})), Hex(FromHex(form.old)));
        // Loaded over the older form in the same object, so nothing of the earlier state may show
        // through.
        ASSERT_OK(LoadBytes(format.get(), FromHex(form.current)));
        const auto clone = Get(format, &IClone::Clone);
        // Saving the clone rather than the original tests the copying and the writing at once.
        EXPECT_EQ(Hex(SavedBytes(clone.get())), Hex(FromHex(form.current)));
        if (!form.textOf1234) continue;
        EXPECT_EQ(Text(As<INumberFormat>(clone), 1234), form.textOf1234);
    }
}

TEST(StoredForms, RefuseShortAndNewerOnes) {
    for (const auto& form : kForms) {
        std::string bytes = FromHex(form.current);
        const auto format = Create<IPersistStream>(form.clsid);
        // Each shorter beginning of the form, from no bytes up to one byte less than the whole,
        // must fail.
        for (std::size_t size = 0; size < bytes.size(); ++size)
            EXPECT_TRUE(FAILED(LoadBytes(format.get(), bytes.substr(0, size)))) << form.current << size;
        // The first byte is the low half of the version, so this makes the form one version newer
        // than the format knows.
        ++bytes[0];
        EXPECT_RESULT(LoadBytes(format.get(), bytes), E_FAIL);
        EXPECT_RESULT(format->Load(nullptr), E_POINTER);
    }
}

TEST(StoredForms, OldOnesLeaveLaterFieldsAlone) {
    // In each row: the form loaded first, the older form loaded over it, and what is saved
    // afterwards. Fields that the older form lacks mostly keep their values, such as the suffix.
    // Three rows differ: the latitude and longitude format turns its two later flags on, the
    // scientific format goes back to 6 places, and the scale format gets a number format with an
    // empty suffix, though its own last field stays.
    const std::tuple<CLSID, std::string, std::string, std::string> cases[] = {
        {CLSID_NumericFormat, kNew, kOld, kNew},
        {CLSID_AngleFormat, "0300 FFFF" + kNew + "FFFF", "0100 0000", "0300 0000" + kNew + "FFFF"},
        {CLSID_LatLonFormat, "0400 0000 0000 0000 0000" + kNew + "0100", "0100 0100 0100",
         "0400 0100 0100 FFFF FFFF" + kNew + "0100"},
        {CLSID_PercentageFormat, "0200 FFFF" + kNew, "0100 0000", "0200 0000" + kNew},
        {CLSID_ScientificFormat, "0200 01000000", "0100", "0200 06000000"},
        {CLSID_RateFormat, "0200 0000000000000040 02000000 7800" + kNew, "0100 0000000000000840 00000000",
         "0200 0000000000000840 00000000" + kNew},
        {CLSID_DirectionFormat, "0200 02000000 03000000 00000000 01000000 FFFF",
         "0100 02000000 01000000 01000000 02000000", "0200 02000000 01000000 01000000 02000000 FFFF"},
        {CLSID_ScaleFormat, ScaleForm("0200", kNew) + "0000000000002440", ScaleForm("0100", kOld),
         ScaleForm("0200", " 0200" + kFields + "00000000 ") + "0000000000002440"},
    };
    for (const auto& [clsid, before, old, after] : cases) {
        const auto format = Create<IUnknown>(clsid);
        ASSERT_OK(LoadBytes(format.get(), FromHex(before)));
        ASSERT_OK(LoadBytes(format.get(), FromHex(old)));
        EXPECT_EQ(Hex(SavedBytes(format.get())), Hex(FromHex(after)));
    }
}

TEST(StoredForms, TakeValuesWithoutRangeTests) {
    // Loading is more lenient than the setters: 16 digits and a width of -1, which the numeric
    // setters refuse, are taken from a form and saved again unchanged. Code that uses these fields
    // can't rely on the setters' ranges.
    const std::pair<CLSID, std::string> cases[] = {
        {CLSID_NumericFormat, "0200 00000000 10000000 07000000 FFFFFFFF 0000 0000 0000 00000000"},
        {CLSID_RateFormat, "0200 000000000000F0BF 00000000" + kUsualNumber},
        {CLSID_FractionFormat, "0100 07000000 F8FFFFFF"},
        {CLSID_DirectionFormat, "0200 07000000 09000000 05000000 FFFFFFFF 0000"},
        {CLSID_ScaleFormat, ScaleForm("0200", kNew, "09000000") + "000000000000F0BF"},
    };
    for (const auto& [clsid, bytes] : cases) {
        const auto format = Create<IUnknown>(clsid);
        ASSERT_OK(LoadBytes(format.get(), FromHex(bytes))) << bytes;
        EXPECT_EQ(Hex(SavedBytes(format.get())), Hex(FromHex(bytes)));
    }
}

TEST(StoredForms, AFailedLoadKeepsWhatItRead) {
    // A cut form and what is saved after its load fails. There is no rollback: fields read before
    // the cut keep their new values, and those after it stay as a new format has them. In the
    // percentage row the cut falls just behind the nested version, so the flag is taken while the
    // number settings remain the usual ones.
    const std::tuple<CLSID, std::string, std::string> cases[] = {
        {CLSID_NumericFormat, "0200" + kFields + "0200", "0200" + kFields + "00000000"},
        {CLSID_AngleFormat, "0300 FFFF" + kNew, "0300 FFFF" + kNew + "0000"},
        {CLSID_LatLonFormat, "0400 FFFF 0100 0000 FFFF" + kNew, "0400 FFFF 0100 0000 FFFF" + kNew + "0000"},
        {CLSID_PercentageFormat, "0200 FFFF 0200", "0200 FFFF" + kUsualNumber},
        {CLSID_RateFormat, "0200 0000000000000040 02000000 7800 0200",
         "0200 0000000000000040 02000000 7800" + kUsualNumber},
        {CLSID_DirectionFormat, "0200 02000000 03000000 00000000 01000000",
         "0200 02000000 03000000 00000000 01000000 0000"},
        {CLSID_ScaleFormat, ScaleForm("0200", kNew), ScaleForm("0200", kNew) + "0000000000005940"},
    };
    for (const auto& [clsid, cut, saved] : cases) {
        const auto format = Create<IUnknown>(clsid);
        EXPECT_TRUE(FAILED(LoadBytes(format.get(), FromHex(cut)))) << cut;
        EXPECT_EQ(Hex(SavedBytes(format.get())), Hex(FromHex(saved)));
    }
}

TEST(StoredForms, DamagedSettingsGiveATextOrACode) {
    const auto numeric = Numeric(0);
    // The digits are the largest 32-bit number and the width the smallest. The text stops at 15
    // decimals and gets no padding.
    ASSERT_OK(LoadBytes(numeric.get(), FromHex("0100 00000000 FFFFFF7F 00000000 00000080 0000 FFFF 0000")));
    EXPECT_EQ(Text(numeric, 0.5), "0.500000000000000");
    // The setter accepts this width, and the failure shows when a text is made, as a result code
    // rather than an exception leaving the call.
    Put(numeric, &INumericFormat::put_AlignmentWidth, INT32_MAX);
    BString text;
    EXPECT_RESULT(numeric->ValueToString(1, text.put()), E_OUTOFMEMORY);

    const auto rate = Create<INumberFormat>(CLSID_RateFormat);
    // The factor is zero, which the setter refuses, so it has to come from a stored form. The
    // answer is the null text.
    ASSERT_OK(LoadBytes(rate.get(), FromHex("0100 0000000000000000 00000000")));
    EXPECT_EQ(Text(rate, 1), "<Null>");

    const auto scales = Create<IScaleFormat>(CLSID_ScaleFormat);
    Put(scales, &IScaleFormatAdmin::put_SettingsString,
        u"format=2, cf=<SCL format=0><SCL format=0><SCL format=0>"_bstr);
    Put(scales, &IScaleFormatAdmin::put_NumberFormatString, u"align=0, width=1000000"_bstr);
    // Three parts with numbers padded to a million characters must end in a code as well.
    EXPECT_RESULT(scales->ScaleToString(1, text.put()), E_OUTOFMEMORY);
}

TEST(NumberFormats, AnswerNullPointersAndExtremeValues) {
    for (const auto& form : kForms) {
        const auto format = Query<INumberFormat>(Create<IUnknown>(form.clsid));
        // The scale format has no such interface and is passed over.
        if (!format) continue;
        EXPECT_RESULT(format->ValueToString(1, nullptr), E_POINTER);
        EXPECT_RESULT(format->StringToValue(u"1"_bstr, nullptr), E_POINTER);
        EXPECT_RESULT(As<INumberFormatOperations>(format)->Increment(1, nullptr), E_POINTER);
        // Unusual settings are loaded first, so that the extreme values below also pass through
        // scaling, grouping and padding.
        ASSERT_OK(LoadBytes(format.get(), FromHex(form.current)));
        double read = 0;
        // Text without a number is no failure; the direction format alone marks it, with S_FALSE.
        EXPECT_RESULT(format->StringToValue(u"no number"_bstr, &read),
                      form.clsid == CLSID_DirectionFormat ? S_FALSE : S_OK);
        for (const double value : {double(NAN), double(-INFINITY), 1.7e308, 5e-324}) {
            BString text;
            // Written as "not below 1" so that NaN, for which any comparison is false, counts as
            // refused too. Of the four values the currency format can write just the tiny one.
            const bool refused = form.clsid == CLSID_CurrencyFormat && !(std::abs(value) < 1);
            EXPECT_RESULT(format->ValueToString(value, text.put()), refused ? E_FAIL : S_OK);
            // A step may leave the value unchanged but must not turn a number or an infinity into
            // NaN.
            EXPECT_EQ(std::isnan(Next(format, value)), std::isnan(value));
        }
    }
}

// Fixed numbers, too small for most: hosts know them, and nothing sizes a buffer by them.
TEST(NumberFormats, AnswerFixedSizesAndStayDirty) {
    const std::tuple<CLSID, ULONGLONG, HRESULT> cases[] = {
        {CLSID_NumericFormat, 24, S_OK},       {CLSID_AngleFormat, 4, S_OK},      {CLSID_LatLonFormat, 6, S_OK},
        {CLSID_PercentageFormat, 4, S_OK},     {CLSID_RateFormat, 520, S_OK},     {CLSID_CurrencyFormat, 2, S_OK},
        {CLSID_CustomNumberFormat, 512, S_OK}, {CLSID_FractionFormat, 10, S_OK},  {CLSID_ScientificFormat, 2, S_OK},
        {CLSID_DirectionFormat, 2, S_OK},      {CLSID_ScaleFormat, 192, S_FALSE},
    };
    for (const auto& [clsid, size, dirty] : cases) {
        const auto format = Create<IPersistStream>(clsid);
        EXPECT_EQ(Get(format, &IPersistStream::GetSizeMax), size);
        // Saving is asked to clear the dirty state. S_OK from the query below means still dirty,
        // which all but the scale format answer.
        ASSERT_OK(format->Save(StreamOf().get(), true));
        EXPECT_RESULT(format->IsDirty(), dirty);
    }
}

TEST(XmlForm, HoldsTheNumericSettingsOnly) {
    const auto format = Create<IUnknown>(CLSID_PercentageFormat);
    // The percentage flag is set here and does not reach the XML: what is loaded from it later
    // saves as a plain numeric format.
    ASSERT_OK(LoadBytes(format.get(), FromHex("0200 FFFF" + kNew)));
    const auto serializer = Create<IXMLSerializer>(CLSID_XMLSerializer);
    const std::string xml = ToUtf8(Get(serializer, &IXMLSerializer::SaveToString, format.get(), nullptr, nullptr));
    WriteFile(ScratchPath("format.xml"), xml);
    // Python parses the file, so the XML is judged by an independent reader. It is opened by its
    // bare name, which relies on the command running in the scratch directory.
    EXPECT_EQ(RunCommand("python3 -c \"import xml.etree.ElementTree as E; print(*(m.tag + '=' + m.text for m in "
                         "E.parse('format.xml').getroot()))\""),
              "RoundingOption=vemoRoundNumberOfSignificantDigits AlignmentOption=vemoAlignRight RoundingValue=3 "
              "AlignmentWidth=7 UseSeparator=true ZeroPad=false ShowPlus=true Suffix=m\n");

    ComPtr<IUnknown> loaded;
    ASSERT_OK(serializer->LoadFromString(Wide(xml), nullptr, nullptr, loaded.put()));
    EXPECT_EQ(Hex(SavedBytes(loaded.get())), Hex(FromHex(kNew)));
    // The replacement works on a copy, so `xml` stays whole for the next case. The first ">3<" is
    // the rounding value.
    const std::string beyond = std::string(xml).replace(xml.find(">3<"), 3, ">99<");
    ASSERT_OK(serializer->LoadFromString(Wide(beyond), nullptr, nullptr, loaded.put()));
    // Position 15 holds the low byte of the rounding value, and hex 63 is 99: XML, like the stored
    // form, is read without a range test.
    EXPECT_EQ(Hex(SavedBytes(loaded.get())), Hex(FromHex(std::string(kNew).replace(15, 2, "63"))));
    // Names of settings are matched by case, so a capital V makes this one unknown and the load
    // fails.
    const std::string unknown = std::string(xml).replace(xml.find("vemoAlignRight"), 1, "V");
    EXPECT_RESULT(serializer->LoadFromString(Wide(unknown), nullptr, nullptr, loaded.put()), ResultCode(0x80043066));
}

/// Has a format read the empty member list that the serializer brings.
struct EmptyMembers : Implements<IXMLSerialize> {
    explicit EmptyMembers(IXMLSerialize* reader) : format(reader) {}
    HRESULT Serialize(IXMLSerializeData* data) noexcept override {
        // While saving, nothing has been added to the data yet, so the format finds each member
        // missing. It then writes itself, so that the serializer still gets an ordinary object.
        RETURN_IF_FAILED(format->Deserialize(data));
        return format->Serialize(data);
    }
    HRESULT Deserialize(IXMLSerializeData*) noexcept override { return E_UNEXPECTED; }

    // Not owned: the test holds the format for as long as this object is in use.
    IXMLSerialize* format;
};

TEST(XmlForm, MissingMembersGetTheirDefaultsButTheSuffixStays) {
    const auto format = Create<IXMLSerialize>(CLSID_NumericFormat);
    ASSERT_OK(LoadBytes(format.get(), FromHex(kNew)));
    Get(Create<IXMLSerializer>(CLSID_XMLSerializer), &IXMLSerializer::SaveToString,
        Make<EmptyMembers>(format.get()).get(), nullptr, nullptr);
    // Four decimals, no grouping and no plus show the usual settings again, but the "m" from the
    // stored form is still there.
    EXPECT_EQ(Text(As<INumberFormat>(format), 1234.5678), "1234.5678 m");
}

TEST(NumberFormats, SurviveFailingAllocations) {
    // The steps return codes instead of asserting, because a failed allocation is an expected
    // outcome here. A call that succeeds with a bad value gives `kWrongResult`, which tells it
    // apart.
    SweepAllocations([] {
        ComPtr<IScaleFormat> scales;
        RETURN_IF_FAILED(CreateInstanceAs(scales, CLSID_ScaleFormat));
        RETURN_IF_FAILED(Query<IScaleFormatAdmin>(scales)->put_SettingsString(u"format=1, mu=3, rev=true"_bstr));
        ComPtr<INumberFormat> format;
        RETURN_IF_FAILED(scales->get_NumberFormat(format.put()));
        // The format gets back the number format it has just handed out, which must still be
        // usable in the calls that follow.
        RETURN_IF_FAILED(scales->putref_NumberFormat(format.get()));
        BString text;
        double value = 0;
        RETURN_IF_FAILED(scales->ScaleToString(24000, text.put()));
        RETURN_IF_FAILED(scales->StringToScale(text, &value));
        for (const CLSID& clsid : {CLSID_DirectionFormat, CLSID_LatLonFormat, CLSID_CurrencyFormat}) {
            RETURN_IF_FAILED(CreateInstanceAs(format, clsid));
            double back = 0;
            RETURN_IF_FAILED(format->ValueToString(1.25, text.put()));
            RETURN_IF_FAILED(format->StringToValue(text, &back));
            // The direction format works in radians and writes whole seconds, so half a second,
            // about 0.0000024, may be lost.
            if (std::abs(back - 1.25) > 1e-5) return kWrongResult;
        }
        return value == 24000 ? S_OK : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
