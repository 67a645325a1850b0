/*
 * Tests the date format object through its COM interfaces: patterns, locales, calendars, range
 * limits, switches, conversion from and to components, user settings from the environment and
 * registry, copying, streaming and failed allocations. Most tests build an object with NewFormat
 * and compare the UTF-8 that TextOf gives for a fixed date. The tests that change the environment
 * or registry do so before they create the object that is to see the change.
 */
#include <cmath>

#include "platform/registry/reg_key.h"
#include "support/faults.h"
#include "support/testing.h"
#include "vemo/calendars.h"

namespace vemo::test {
namespace {

// A DATE counts days from 1899-12-30, with the time of day as a fraction.
constexpr DATE kTuesday = 45293;  // 2024-01-02
// 15:04:05.067. The hour tells 12-hour from 24-hour patterns, the single digits show padding, and
// the milliseconds start with a zero.
constexpr DATE kAfternoon = kTuesday + (15 * 3600 + 4 * 60 + 5.067) / 86400;

ComPtr<IDateFormat2> NewFormat(StringView pattern, StringView locale = u"en-US", LONG calendar = 1) {
    const auto format = Create<IDateFormat2>(CLSID_DateFormat);
    Require(format->put_FormatString(BString(pattern)));
    Require(format->put_LocaleName(BString(locale)));
    Require(format->put_Calendar(calendar));
    return format;
}

std::string TextOf(const ComPtr<IDateFormat2>& format, DATE date = kAfternoon) {
    return ToUtf8(Get(format, &INumberFormat::ValueToString, date));
}

TEST(DateFormat, Patterns) {
    // A single letter can select a whole standard pattern: "f" alone is a long date with the time,
    // but beside other fields it is a digit of the second's fraction. For .067, "ffff" pads to
    // 0670 while "FFFFF" drops the trailing zeros and gives 067, though a lone "F" still shows 0.
    // A backslash does not escape, so "\\d" still formats the day. In the last row the three quote
    // marks vanish and "yyyy" stays literal, as when either kind of mark closes what the other
    // opened.
    const std::pair<StringView, const char*> cases[] = {
        {u"", "1/2/2024 3:04:05 PM"},
        {u"d", "1/2/2024"},
        {u"D", "Tuesday, January 2, 2024"},
        {u"t", "3:04 PM"},
        {u"T", "3:04:05 PM"},
        {u"g", "1/2/2024 3:04 PM"},
        {u"G", "1/2/2024 3:04:05 PM"},
        {u"f", "Tuesday, January 2, 2024 3:04 PM"},
        {u"F", "Tuesday, January 2, 2024 3:04:05 PM"},
        {u"Y", "January 2024"},
        {u"m", "1/2"},
        {u"O", "2024-01-02T15:04:05.0670000"},
        {u"H", "15"},
        {u"y yy yyy yyyy yyyyy", "24 24 24 2024 02024"},
        {u"MM MMM dd ddd ddddd gg", "01 Jan 02 Tue 02 AD"},
        {u"hhh:m:s t ss.s", "03:4:5 P 05.067"},
        {u"f ff ffff FF FFFFF FF F", "0 06 0670 06 067 06 0"},
        {u"'yyyy' \\d %d KK z", "yyyy \\2 %2 KK +0"},
        {u"\"a'b\" yyyy", "ab yyyy"},
    };
    for (const auto& [pattern, text] : cases) EXPECT_EQ(TextOf(NewFormat(pattern)), text);
}

TEST(DateFormat, LocalesAndCalendars) {
    // Several rows sit on an edge. 43585 is 2019-04-30, the last day of its era, and -36522 is
    // 1800-01-01, before the first era, which gives an empty text. In Russian only the month
    // beside the day number takes the genitive. The Hebrew dates fall in a leap year, which has an
    // "Adar II", and in the common year after it, where Nisan must still get its own name. A month
    // without a name shows as three digits, such as "013".
    const std::tuple<StringView, LONG, StringView, DATE, const char*> cases[] = {
        {u"de-DE", 1, u"F", kAfternoon, "Dienstag, 2. Januar 2024 15:04:05"},
        {u"de-DE", 1, u"d", kTuesday, "02.01.2024"},
        {u"de-DE", 1, u"M", kTuesday, "1/2"},
        {u"de-DE", 1, u"t", kAfternoon, "3:04 PM"},
        {u"de-DE", 2, u"MMMM", kTuesday, "January"},
        {u"ru-RU", 1, u"MMMM ddd MMMM ddd MMMM d", kTuesday, "январь вт январь вт января 2"},
        {u"ja-JP", 3, u"ggyyyy", kTuesday, "令和06"},
        {u"ja-JP", 3, u"ggy", 43585, "平成31"},
        {u"ja-JP", 3, u"D", -36522, ""},
        {u"zh-TW", 4, u"gyy", kTuesday, "民國113"},
        {u"te-IN", 7, u"Y", kTuesday, "జనవరి 2567"},
        {u"th-TH", 7, u"d MMMM yyyy", kTuesday, "2 มกราคม 2567"},
        {u"fa-IR", 22, u"yyyy/M/d MMMM", kTuesday, "1402/10/12 دی"},
        {u"ar-SA", 23, u"yyyy/M/d MMMM", 45362, "1445/9/1 رمضان"},
        {u"he-IL", 8, u"d MMMM yyyy", kTuesday, "כ\"א טבת תשפ\"ד"},
        {u"en-US", 8, u"MMMM", 45371, "Adar II"},
        {u"en-US", 8, u"MMMM", 45405, "Nisan"},
        {u"en-US", 8, u"MMMM", 45760, "Nisan"},
        {u"en-US", 13, u"o", kTuesday, "2023-12-20T00:00:00.0000000"},
        {u"en-US", 15, u"MMM d", kTuesday, "Dec 21"},
        {u"en-US", 15, u"MMM d", 45331, "013 30"},
        {u"en-US", 99, u"", kTuesday, "1/2/2024"},
        {u"", 1, u"", kAfternoon, "01/02/2024 15:04:05"},
        {u"no-such-place", 1, u"MMM d|dddd yyyy HH", kTuesday, "001 2|  "},
        {u"en-US", 1, u"y yy yyyy dddd", -692132, "5 05 0005 Saturday"},
    };
    for (const auto& [locale, calendar, pattern, date, text] : cases) {
        const auto format = NewFormat(pattern, locale, calendar);
        EXPECT_EQ(TextOf(format, date), text);
        // The number is kept as it was set, even 99, which formats like the Gregorian calendar.
        EXPECT_EQ(Get(format, &IDateFormat::get_Calendar), calendar);
    }
}

TEST(DateFormat, DatesOutOfRangeSaturate) {
    const auto format = NewFormat(u"o");
    // Not a number is treated like a date that is too early; the first day, 0001-01-01, is
    // -693593.
    for (const DATE date : {-700'000.0, -1e300, std::nan("")})
        EXPECT_EQ(TextOf(format, date), "0001-01-01T00:00:00.0000000");
    for (const DATE date : {3e6, HUGE_VAL}) EXPECT_EQ(TextOf(format, date), "9999-12-31T23:59:59.9990000");
    // The fraction of a negative date still counts forward from midnight: -1.25 is the day before
    // 1899-12-30, at a quarter of the day, not 18:00 two days before.
    EXPECT_EQ(TextOf(format, -1.25), "1899-12-29T06:00:00.0000000");
    EXPECT_RESULT(As<INumberFormat>(format)->ValueToString(0, nullptr), E_POINTER);
}

TEST(DateFormat, SwitchesAndOffsets) {
    const auto format = NewFormat(u"", u"en-US", 3);
    EXPECT_OK(format->put_TimeOnly(1));
    // The date lies before the Japanese eras, and its time can still be shown because the date
    // part is left out.
    EXPECT_EQ(TextOf(format, -36522.5), "12:00:00 PM");
    EXPECT_OK(format->put_Calendar(1));
    // TimeOnly is still set here, yet the text has the date, the milliseconds and the offset. -330
    // minutes are -05:30.
    EXPECT_EQ(Get(format, &IDateFormat::FormatDateWithOffset, kAfternoon, -330), u"1/2/2024 3:04:05.067 PM -05:30");

    EXPECT_OK(format->put_TimeOnly(0));
    // The call succeeds with 1 but leaves the switch off; it takes VARIANT_TRUE, which is -1, to
    // turn it on. TimeOnly above accepts 1.
    EXPECT_OK(format->put_ShowMilliseconds(1));
    EXPECT_EQ(Get(format, &IDateFormat::get_ShowMilliseconds), VARIANT_FALSE);
    EXPECT_OK(format->put_ShowMilliseconds(VARIANT_TRUE));
    EXPECT_EQ(TextOf(format), "1/2/2024 3:04:05.067 PM");
    EXPECT_EQ(Get(NewFormat(u"z zz zzz"), &IDateFormat::FormatDateWithOffset, 0.0, 345), u"+5 +05 +05:45");
}

TEST(DateFormat, ComponentsAreGregorian) {
    const auto format = NewFormat(u"", u"ja-JP", 3);
    const auto from = [&](auto... parts) { return Get(format, &IDateFormat::DateFromComponents, parts...); };
    EXPECT_DOUBLE_EQ(from(2024, 1, 2, 15, 4, 5, 67), kAfternoon);
    EXPECT_EQ(from(1899, 12, 29, 6, 0, 0, 0), -1.25);
    // February has no 30th, so the date part becomes 0 and the noon stays as 0.5. The last line of
    // this group keeps only the time of 1/1/1 in the same way.
    EXPECT_EQ(from(2023, 2, 30, 12, 0, 0, 0), 0.5);
    EXPECT_EQ(from(0, 0, 0, 0, 0, 0, -1), 0);
    EXPECT_EQ(from(1, 1, 1, 18, 0, 0, 0), 0.75);

    std::array<LONG, 8> parts{};
    LONG* p = parts.data();
    // A null pointer skips its part, here the minutes, so that slot keeps its 0. The last part is
    // the weekday counted from Sunday as 0, so Tuesday is 2.
    EXPECT_OK(format->ComponentsFromDate(kAfternoon, p, p + 1, p + 2, p + 3, nullptr, p + 5, p + 6, p + 7));
    EXPECT_EQ(parts, (std::array{2024, 1, 2, 15, 0, 5, 67, 2}));
    // Text is read as a number and not as a date: reading ends at the first hyphen.
    EXPECT_EQ(Get(format, &INumberFormat::StringToValue, u"2024-01-01"_bstr), 2024);
}

TEST(DateFormat, TheUsersPatternsServeTheUsersLocaleAndCalendar) {
    setenv("LC_ALL", "th_TH.UTF-8", 1);
    setenv("VEMO_TEST_PATTERN", "HH.mm", 1);
    // The short date and short time patterns come from here. The time is stored as an expandable
    // string, so the variable set above must be replaced by its value, while "%?%", which names no
    // variable, stays as it is.
    const RegKey key = RegKey::Create(HKEY_CURRENT_USER, u"Control Panel\\International");
    key.WriteString(u"sShortDate", u"yyyy_MM_dd");
    constexpr char16_t kIndirect[] = u"%VEMO_TEST_PATTERN% %?%";
    key.Write(u"sShortTime", REG_EXPAND_SZ, {reinterpret_cast<const BYTE*>(kIndirect), sizeof kIndirect});

    const auto format = Create<IDateFormat2>(CLSID_DateFormat);
    EXPECT_EQ(Get(format, &IDateFormat::get_LocaleName), u"th-TH");
    EXPECT_OK(format->put_FormatString(u"g"_bstr));
    // No calendar was set on this object, so the year 2567 = 2024 + 543 shows that the Thai
    // calendar came from the user's locale.
    EXPECT_EQ(TextOf(format), "2567_01_02 15.04 %?%");
    // The user's patterns apply only when both locale and calendar are the user's; these two lines
    // change one of them each.
    EXPECT_EQ(TextOf(NewFormat(u"d", u"th-TH", 1)), "2/1/2024");
    EXPECT_EQ(TextOf(NewFormat(u"t", u"en-US", 7)), "3:04 PM");
}

/// The eras are read once in a process, so this needs one of its own.
TEST(DateFormat, AnEraOnAnImpossibleDayStartsAtTheFirstDay) {
    // In this style the child runs the test program anew, so it has not yet read the eras when the
    // keys are written.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        const RegKey key =
            RegKey::Create(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Nls\\Calendars\\Japanese\\Eras");
        for (const auto* start : {u"2000 01 01", u"2005 01 01", u"2010 01 01"}) key.WriteString(start, u"a_b_c_d");
        // The fourth era, so that the registry's list is used; it counts its years from 1950.
        key.WriteString(u"1950 02 30", u"a_b_c_d");
        constexpr DATE kNewYear1990 = 32'874;
        // Goes to the error stream because EXPECT_EXIT matches that. The first year of an era is
        // 1: 1990 - 1950 + 1 = 41 for the era with the impossible day, and 2024 - 2010 + 1 = 15
        // for the latest one.
        std::cerr << TextOf(NewFormat(u"yy", u"ja-JP", 3), kNewYear1990) << ' '
                  << TextOf(NewFormat(u"yy", u"ja-JP", 3), kTuesday);
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "^41 15$");
}

TEST(DateFormat, CopiesCarryTheSettingsAndStreamsDoNot) {
    const auto format = NewFormat(u"D", u"ja-JP", 3);
    const auto original = As<IClone>(format);
    const auto clone = Get(format, &IClone::Clone);
    EXPECT_EQ(TextOf(As<IDateFormat2>(clone)), "令和06年1月2日火曜日");
    EXPECT_TRUE(Get(clone, &IClone::IsEqual, original.get()));
    // Each of these differs from the original in one setting: the pattern, the locale or the
    // calendar.
    for (const auto& other : {NewFormat(u"d", u"ja-JP", 3), NewFormat(u"D", u"en-US", 3), NewFormat(u"D", u"ja-JP")})
        EXPECT_FALSE(Get(other, &IClone::IsEqual, original.get()));
    EXPECT_OK(format->put_TimeOnly(VARIANT_TRUE));
    // The clone has its own settings, so a change to the original makes them unequal until Assign
    // copies it over.
    EXPECT_FALSE(Get(clone, &IClone::IsEqual, original.get()));
    EXPECT_OK(clone->Assign(original.get()));
    EXPECT_TRUE(Get(clone, &IDateFormat::get_TimeOnly));
    EXPECT_RESULT(clone->Assign(nullptr), E_INVALIDARG);

    // Pattern, locale, calendar and a switch are all set by now, yet the stream holds two bytes.
    // Loading takes "FF FF" as well, but refuses "02 00" and input that is too short.
    EXPECT_EQ(Hex(SavedBytes(format.get())), "01 00");
    EXPECT_OK(LoadBytes(format.get(), FromHex("FF FF")));
    EXPECT_RESULT(LoadBytes(format.get(), FromHex("02 00")), E_FAIL);
    EXPECT_RESULT(LoadBytes(format.get(), FromHex("01")), E_FAIL);
}

TEST(DateFormat, SurvivesFailedAllocations) {
    SweepAllocations([] {
        ComPtr<IDateFormat> format;
        ComPtr<IClone> clone;
        BString text;
        RETURN_IF_FAILED(CreateInstanceAs(format, CLSID_DateFormat));
        RETURN_IF_FAILED(format->put_LocaleName(u"de-AT"_bstr));
        RETURN_IF_FAILED(format->put_FormatString(u"dddd, d. MMMM"_bstr));
        RETURN_IF_FAILED(Query<IClone>(format)->Clone(clone.put()));
        RETURN_IF_FAILED(Query<INumberFormat>(clone)->ValueToString(kTuesday, text.put()));
        // The Austrian "Jänner" differs from the "Januar" of other German locales, so a locale
        // lost on the way shows up as kWrongResult instead of passing as success.
        return text.view() == u"Dienstag, 2. Jänner" ? S_OK : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
