/*
 * Checks the conversions between values and their XML text in both directions, and the lookup that
 * turns a schema type's namespace and name into an object. The fixture gives each test a mapper of
 * its own, and its helpers wrap refused parses and class lookups. Most cases pair an input with an
 * exact text, value or HRESULT; dates and base64 also go out and back. The lookup cases lay
 * registry files in the scratch directory and point two environment variables at them before the
 * first lookup.
 */
#include <bit>
#include <cmath>

#include "documents.h"
#include "support/host_log.h"

namespace vemo::test {
namespace {

class TypeMapper : public testing::Test {
protected:
    // The variables belong to the whole process, so they are removed here lest a later test read
    // this one's registry files. TearDown has already released the mapper by then.
    ~TypeMapper() override {
        unsetenv("VEMO_INSTALL_DIR");
        unsetenv("QMRSERVER");
    }

    // Takes the parse method as a member pointer, from which T follows, so one helper serves every
    // target type. The value is not looked at after a refusal, and the text is added to the
    // message to tell which input failed.
    template <class T>
    void ExpectRefused(HRESULT (IXMLTypeMapper::*parse)(BSTR, T*) noexcept, HRESULT result,
                       std::initializer_list<const char*> texts) {
        T value;
        for (const char* text : texts) EXPECT_RESULT((mapper.get()->*parse)(Text(text), &value), result) << text;
    }

    /// GUID_NULL for an unknown type.
    CLSID ClassOf(const char* uri, const char* name) {
        ComPtr<IUnknown> object;
        // The quiet variant leaves no error description, so a lookup that fails here does not
        // disturb a test that reads the description afterwards.
        if (FAILED(As<IXMLTypeMapperImpl>(mapper)->CreateObjectFromTypeQuiet(Text(uri), Text(name), object.put())))
            return GUID_NULL;
        // The registry records below use just two classes, so whether the object answers to IUID
        // is enough to tell them apart.
        return Query<IUID>(object) ? CLSID_UID : CLSID_XMLFlags;
    }

    void TearDown() override { mapper.reset(); }

    ComPtr<IXMLTypeMapper3> mapper = Create<IXMLTypeMapper3>(CLSID_XMLTypeMapper);
};

TEST_F(TypeMapper, WritesEachValueInItsOneForm) {
    // 5 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0); anything but zero is written as true.
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::BooleanToString, VARIANT_BOOL{5}), u"true");
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper2::Int64ToString, INT64_MIN), u"-9223372036854775808");
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::FloatToString, 1.2345678e20F), u"1.2345678E+20");
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::FloatToString, NAN), u"NaN");
    // 17 significant digits are what a double needs to read back as the same bits, hence the
    // trailing 1 after 0.1.
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::DoubleToString, 0.1), u"0.10000000000000001");
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::DoubleToString, -2.2250738585072014e-308), u"-2.2250738585072014e-308");
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::DoubleToString, -HUGE_VAL), u"-INF");
    // The sign of a DATE applies to its whole days, and the fraction counts forward within the
    // day: -1 is the day before 1899-12-30, and .25 is six hours into it.
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::DateToString, -1.25), u"1899-12-29T06:00:00");

    // Zeros at the end of a fraction go, but one digit stays after the point: "2.500" becomes
    // "2.5" and "2.000" becomes "2.0". Text without a point, such as "100", keeps its zeros, and
    // infinity ignores the format.
    const std::tuple<double, const char16_t*, const char16_t*> kFormats[] = {
        {2.5, u"%.3f", u"2.5"},        {2, u"%.3f", u"2.0"},      {100, u"%g", u"100"},
        {1.5e10, u"%.9g", u"1.5e+10"}, {1.25, u"%.4lf", u"1.25"}, {HUGE_VAL, u"%f", u"INF"},
    };
    for (const auto& [value, format, text] : kFormats)
        EXPECT_EQ(Get(mapper, &IXMLTypeMapperImpl::FormatDouble, value, format), text);
    // The format must hold one floating-point conversion. In printf terms %n would store through a
    // pointer and a second %f would read an argument that was not passed.
    for (const char16_t* format : {u"%n", u"%f%f"})
        EXPECT_RESULT(As<IXMLTypeMapperImpl>(mapper)->FormatDouble(1, format, BString().put()), E_INVALIDARG);
}

TEST_F(TypeMapper, ReadsNumbers) {
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::StringToInteger, u" +1,234.5 "_bstr), 1234);
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::StringToInteger, u"1.5e1"_bstr), 15);
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper3::StringToUInt32, u"4294967295"_bstr), UINT32_MAX);
    // Bytes are read leniently: leading digits count, the rest is ignored, and no digits at all
    // give 0. StringToInteger refuses such text, as "1x" below shows.
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::StringToByte, u"12abc"_bstr), 12);
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::StringToByte, u"abc"_bstr), 0);
    // Blanks around every value but a string's are collapsed away.
    for (const char* text : {"true", "1", " true ", "\t\r\ntrue\n", " 1"})
        EXPECT_EQ(Get(mapper, &IXMLTypeMapper::StringToBoolean, Text(text)), VARIANT_TRUE) << text;
    for (const char* text : {"false", "0", "\nfalse\t", "0 "})
        EXPECT_EQ(Get(mapper, &IXMLTypeMapper::StringToBoolean, Text(text)), VARIANT_FALSE) << text;
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::StringToInteger, u"\n 12\t"_bstr), 12);
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::StringToDouble, u" 1.5\r\n"_bstr), 1.5);
    EXPECT_EQ(Get(mapper, &IXMLTypeMapper::StringToFloat, u"-1.#INF"_bstr), -HUGE_VALF);
    // A NaN never compares equal, even to itself, so the bits are compared, which also fixes the
    // payload.
    EXPECT_EQ(std::bit_cast<ULONGLONG>(Get(mapper, &IXMLTypeMapper::StringToDouble, u"NaN"_bstr)), 0x7FF8000000000001U);

    // One above INT32_MAX is an overflow, an error of its own, while text that is no number is a
    // type mismatch.
    ExpectRefused(&IXMLTypeMapper::StringToInteger, DISP_E_OVERFLOW, {"2147483648"});
    // The last text is U+0131 followed by "1". Cut down to its low byte, 0x31, that letter would
    // pass for a digit and the text would read as 11.
    ExpectRefused(&IXMLTypeMapper::StringToInteger, DISP_E_TYPEMISMATCH, {"", "1x", "0x10", "\u01311"});
    // The no-break space U+00A0 is not XML white space, so it is not trimmed.
    ExpectRefused(&IXMLTypeMapper::StringToBoolean, DISP_E_TYPEMISMATCH,
                  {"", " ", "True", "TRUE", "yes", "2", "+1", "-1", "01", "t rue", "true false", "\u00A0true"});
    ExpectRefused(&IXMLTypeMapper::StringToByte, E_INVALIDARG, {"256", "-1"});
    ExpectRefused(&IXMLTypeMapper::StringToFloat, E_INVALIDARG, {"1e39"});
    // strtod would accept several of these, such as "inf", "0x1p3" and "nan(1)", so passing its
    // result through unchecked would break this.
    ExpectRefused(&IXMLTypeMapper::StringToDouble, E_INVALIDARG, {"", "nan", "inf", "1e999", "0x1p3", "nan(1)"});
}

TEST_F(TypeMapper, ReadsDatesToTheMillisecondAndIgnoresZones) {
    // The years 0100 and 9999 are the ends of the DATE range, and 1800 gives a negative DATE,
    // whose fraction runs against its sign. The appended zone is dropped without shifting the
    // time.
    for (const std::string text :
         {"2020-01-02T03:04:05.123", "0100-01-01T00:00:00", "9999-12-31T23:59:59.999", "1800-06-01T12:00:01.001"}) {
        const DATE date = Get(mapper, &IXMLTypeMapper::StringToDate, Text(text + "+01:00"));
        EXPECT_EQ(ToUtf8(Get(mapper, &IXMLTypeMapper::DateToString, date)), text);
    }
    // A DATE is a double counted in days, so a millisecond is seldom exact. Trying all 60,000 in a
    // minute catches rounding that is off by one for just a few of them.
    for (int millisecond = 0; millisecond < 60'000; ++millisecond) {
        char text[32];
        std::snprintf(text, sizeof text, "2020-01-02T03:04:%02d.%03d", millisecond / 1000, millisecond % 1000);
        const String back =
            Get(mapper, &IXMLTypeMapper::DateToString, Get(mapper, &IXMLTypeMapper::StringToDate, Text(text)));
        // 23 characters include ".123"; 19 end at the seconds, because a fraction of zero is not
        // written.
        const std::string expected(text, millisecond % 1000 ? 23 : 19);
        if (ToUtf8(back) != expected) ADD_FAILURE() << text << " reads back as " << ToUtf8(back);
    }
    // 65541 is 65536 + 5, so seconds squeezed into 16 bits would pass as 5. 2021 has no 29
    // February.
    ExpectRefused(&IXMLTypeMapper::StringToDate, E_INVALIDARG,
                  {"2020-01-02", "2020-01-02 03:04:05", "2021-02-29T00:00:00", "2020-01-02T24:00:00",
                   "2020-01-02T03:04:65541", "2020-01-02T03:04:-1", "0000-01-02T03:04:05"});
}

TEST_F(TypeMapper, CodesBase64) {
    const auto encode = [&](const std::string& bytes, VARIANT_BOOL lineBreaks = VARIANT_TRUE) {
        Variant array = ByteArray(bytes);
        return ToUtf8(Get(mapper, &IXMLTypeMapperImpl::BinaryToBase64, &array.parray, lineBreaks));
    };
    const auto decode = [&](const std::string& text) {
        SAFEARRAY* bytes = nullptr;
        Require(mapper->StringToBinary(Text(text), &bytes));
        return TakeBytes(bytes);
    };
    // 57 bytes make 57 / 3 * 4 = 76 characters, a full line. The break comes only before further
    // output, so 57 bytes end without one and the 58th starts a new line.
    const std::string line(76, 'A');
    const std::pair<std::string, std::string> kPairs[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF", "+/8="},
        {std::string(57, '\0'), line},
        {std::string(58, '\0'), line + "\r\nAA=="},
    };
    for (const auto& [bytes, text] : kPairs) {
        EXPECT_EQ(encode(bytes), text);
        EXPECT_EQ(decode(text), bytes);
    }
    EXPECT_EQ(encode(std::string(58, '\0'), VARIANT_FALSE), line + "AA==");
    // Characters outside the alphabet, and padding too, are skipped without ending the run of
    // bits. Five Q's of 010000 give 30 bits: the bytes 41 04 10, and six bits left over that are
    // dropped.
    EXPECT_EQ(Hex(decode("Q Q==é QQ==Q")), "41 04 10");
}

// The blanks around the name must be trimmed on reading, or no lookup below would find its type.
std::string Record(const char* name, const char* uri, REFCLSID clsid) {
    return std::string("<T> <a> ") + name + " </a> <b>" + uri + "</b><c>" + ToUtf8(GuidText(clsid)) + "</c></T>";
}

TEST_F(TypeMapper, TheFirstRegistrationOfATypeCounts) {
    const auto lay = [](const std::string& path, const std::string& records) {
        WriteFile(ScratchPath(path), "<R>" + records + "</R>");
    };
    setenv("VEMO_INSTALL_DIR", ScratchPath("app").c_str(), 1);
    setenv("QMRSERVER", ScratchPath("server").c_str(), 1);
    const std::string products = "app/share/Talvik/System1.0/XmlClassRegistry/";
    // Names match in any case. B is registered here first and so beats the one in the subdirectory
    // A, while the malformed class ends the reading of this file, which leaves AfterBad unknown.
    lay(products + "xmlsupport.Z.DAT", Record("A", "urn:vemo:schemas:370", CLSID_XMLFlags) +
                                           Record("B", "u", CLSID_UID) + "<T><a/><b/><c>bad</c></T>" +
                                           Record("AfterBad", "u", CLSID_UID));
    // A file that does not parse is passed over and does not stop the others from being read.
    lay(products + "XmlSupport.Broken.dat", "<");
    lay(products + "A/XmlSupport.dat", Record("B", "u", CLSID_XMLFlags) + Record("C", "u", CLSID_UID));
    lay(products + ".hidden/XmlSupport.dat", Record("Hidden", "u", CLSID_UID));
    // C is already taken by the product files, which come before the server's, so only D is new
    // here.
    lay("server/usr/XmlClassRegistry/XmlSupport.dat", Record("C", "u", CLSID_XMLFlags) + Record("D", "u", CLSID_UID));

    // Without the library's own file nothing else is read, and the next call tries again.
    EXPECT_EQ(ClassOf("u", "B"), GUID_NULL);
    EXPECT_EQ(ToUtf8(TakeErrorDescription()), "Invalid xml registry file: " + ScratchPath("app/bin/XmlSupport.dat"));
    lay("app/bin/XmlSupport.dat", Record("A", "urn:vemo:schemas:4", CLSID_UID));

    // The library's own file registers A under schemas:4, yet the lookup under schemas:370 finds
    // it: the two namespaces count as one, and this file goes before the product file that names
    // another class.
    EXPECT_EQ(ClassOf("urn:vemo:schemas:370", "A"), CLSID_UID);
    for (const char* name : {"B", "C", "D"}) EXPECT_EQ(ClassOf("u", name), CLSID_UID) << name;
    // "A" exists only in another namespace, "b" differs in case, and the directory of "Hidden"
    // starts with a dot.
    for (const char* name : {"A", "b", "AfterBad", "Hidden"}) EXPECT_EQ(ClassOf("u", name), GUID_NULL) << name;
}

TEST_F(TypeMapper, AnUnknownTypeIsReportedAndLoggedUnlessAskedQuietly) {
    const auto log = HostLog::Register();

    EXPECT_EQ(ClassOf("u", "Nothing"), GUID_NULL);
    EXPECT_EQ(TakeErrorDescription(), u"");
    EXPECT_RESULT(mapper->CreateObjectFromType(u"u"_bstr, u"Nothing"_bstr, ComPtr<IUnknown>().put()),
                  E_XML_UNKNOWN_TYPE);
    EXPECT_EQ(TakeErrorDescription(), u"Unable to instantiate class for xml schema type: Nothing");
    // The log holds a single line although two lookups failed, so the quiet one logged nothing.
    EXPECT_EQ(log->lines, "100 50000 Unable to instantiate class for xml schema type: Nothing");
}

}  // namespace
}  // namespace vemo::test
