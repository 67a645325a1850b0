/*
 * Runs times, durations and timestamp offsets through their COM interfaces and compares what comes
 * back with fixed texts and numbers and, for the calendar, with Python's answers. The helpers of
 * times.h turn a text into an object and an object back into a text, so many expectations are ISO
 * strings. A test often takes one object through several calls, and later results rest on earlier
 * ones, so the order of its lines matters. Refusals are checked by result code and then by reading
 * the object, which tells what the failed call left behind.
 */
#include <cmath>
#include <sstream>

#include "times.h"

namespace vemo::test {
namespace {

using namespace std::chrono;

// Python counts days from 1 at 0001-01-01, and that day has Julian day number 1,721,426, hence the
// constant added. Ticks are 100 nanoseconds from the same midnight, so a day is 864,000,000,000 of
// them and ordinal 1 gives 0.
TEST(Time, DayNumbersTicksAndWeekdaysAgreeWithPython) {
    // isoweekday() runs from Monday 1 to Sunday 7; modulo 7 plus 1 makes it Sunday 1 to Saturday
    // 7, which is how get_DayOfWeek counts. The step of 1777 days spreads some two thousand
    // samples over the years 1 to 9999.
    std::istringstream lines(
        RunCommand("python3 -c 'import datetime as d\nfor n in range(1, 3652060, 1777):\n t = d.date.fromordinal(n)\n"
                   " print(n, t.isoformat(), t.isoweekday() % 7 + 1)'"));
    const auto time = Create<ITime>(CLSID_Time);
    LONG ordinal = 0;
    SHORT weekday = 0;
    for (std::string date; lines >> ordinal >> date >> weekday;) {
        ASSERT_OK(time->put_JulianDayNumber(ordinal + 1'721'425));
        // Setting the day number must leave the time of day at midnight, where a new object
        // starts.
        ASSERT_EQ(Iso(time), date + "T00:00:00");
        ASSERT_EQ(Get(TimeAt(date), &ITime::QueryTicks), (ordinal - 1) * 864'000'000'000LL);
        ASSERT_EQ(Get(time, &ITime::get_DayOfWeek), weekday) << date;
    }
    // At the end of the text the failed read leaves ordinal at its last value, 1 + 2055 * 1777 =
    // 3,651,736. Without this check a command that printed nothing would pass, as the loop would
    // not run once.
    EXPECT_GT(ordinal, 3'650'000);
}

// The day 29 is chosen for the first call: 1900 has no 29 February, so month 2 is refused rather
// than the day being moved. The calls run in the order written while the list is built, before the
// first result is looked at, so the Iso check after the loop covers them all together.
TEST(Time, RefusedValuesChangeNothing) {
    const auto time = TimeAt("1900-01-29T01:02:03");
    const auto offset = As<ITimeOffsetOperator>(time);
    // There is no year zero in this calendar, where -1 is followed by 1. put_Year takes it
    // nevertheless, as the next test shows.
    const _WKSDateTime yearZero{0, 1, 1, 0, 0, 0, 0};
    // Several values would look harmless after a narrowing cast: 4294967296 is 2^32 and 65536 is
    // 2^16, both zero once cut to 32 or 16 bits, and 67540 - 65536 is the plausible year 2004.
    // Others are the first value past a range, such as hour 24 or 86,400,000,000,000 nanoseconds,
    // a whole day.
    for (const HRESULT result : {time->put_Month(2),
                                 time->put_Month(13),
                                 time->put_Day(0),
                                 time->put_Hour(24),
                                 time->put_Minute(-1),
                                 time->put_Nanosecond(1'000'000'000),
                                 time->put_DayFraction(1),
                                 time->put_DayFraction(NAN),
                                 time->put_TimeOfDay(86'400'000'000'000),
                                 time->put_JulianDayNumber(-32'045),
                                 time->put_JulianDayNumber(INT32_MAX),
                                 time->SetFromTicks(INT64_MIN),
                                 time->SetFromWKSDateTime(&yearZero),
                                 time->SetFromTimeNumber(vemoTimeNumberDay, 20040230),
                                 time->SetFromTimeNumber(vemoTimeNumberYear, 67540),
                                 time->SetFromTimeString(vemoTimePackedDay, nullptr),
                                 offset->AddDays(NAN),
                                 offset->AddDays(4294967296.0),
                                 offset->AddSeconds(INFINITY),
                                 offset->AddDuration(nullptr),
                                 offset->AddYears(65536, 0, 0, nullptr),
                                 offset->AddMonths(-INFINITY, 0, 0, nullptr)})
        EXPECT_RESULT(result, E_INVALIDARG);
    // The formats run from 0 to 22, as the table in FixedFormatsRoundTrip shows. The first number
    // past them gives E_FAIL, not the E_INVALIDARG of the bad values above.
    EXPECT_RESULT(time->SetFromTimeString(TimeStringFormat{23}, u"2004"_bstr), E_FAIL);
    EXPECT_EQ(Iso(time), "1900-01-29T01:02:03");

    // By the Gregorian rule 1500 is no leap year either, yet 29 February is accepted here, and the
    // day number counts that day as 1 March. The year has to be set first, since month 2 was
    // refused while the year was 1900.
    EXPECT_OK(time->put_Year(1500));
    EXPECT_OK(time->put_Month(2));
    EXPECT_EQ(Get(time, &ITime::get_JulianDayNumber), Get(TimeAt("1500-03-01"), &ITime::get_JulianDayNumber));
}

TEST(Time, TakesWhatItIsGivenUnchecked) {
    const auto time = TimeAt("2004-03-05");
    ASSERT_OK(time->put_Year(0));
    EXPECT_EQ(Get(time, &ITime::get_Year), 0);
    // Loading a saved form does not check ranges: month 13, day 32 and hour 25 come back as they
    // were stored. Code that works on the fields of a loaded time cannot rely on their being a
    // real date.
    ASSERT_OK(LoadBytes(time.get(), FromHex("0100 02000000 D407 0D00 2000 1900 0700 0800 09000000")));
    EXPECT_EQ(std::tuple(Get(time, &ITime::get_Month), Get(time, &ITime::get_Day), Get(time, &ITime::get_Hour)),
              std::tuple(SHORT{13}, SHORT{32}, SHORT{25}));
    // An OLE value that matches no date is accepted and handed back unchanged.
    ASSERT_OK(time->SetFromOleTime(1e300));
    EXPECT_EQ(Get(time, &ITime::QueryOleTime), 1e300);

    // The days before the first week of the month count to it: 1 February 2004 is a Sunday, weeks start on Monday.
    for (const auto& [iso, week] : {std::pair{"2004-02-01", 1}, {"2004-02-02", 1}, {"2004-02-09", 2}})
        EXPECT_EQ(Get(TimeAt(iso), &ITime::QueryWeekOfMonth, SHORT{2}), week) << iso;
}

// A time set from an OLE value gives that very number back until a field is set. From then on the
// number is worked out from the fields, and whatever they could not hold is gone.
TEST(Time, AnOleDateIsKeptUntilAFieldChanges) {
    const auto time = Create<ITime>(CLSID_Time);
    // A new time is 0001-01-01. OLE day 0 is 1899-12-30, Python's ordinal 693,594, so the value is
    // 1 - 693,594 = -693,593.
    EXPECT_EQ(Get(time, &ITime::QueryOleTime), -693'593);
    // Below zero an OLE date counts whole days backwards but its fraction forwards: -1.25 is one
    // day before 1899-12-30, at a quarter of the day, 06:00. The extra 0.000000000001 is about 86
    // nanoseconds, which the text does not show but the number keeps.
    ASSERT_OK(time->SetFromOleTime(-1.250000000001));
    // While the OLE value is held the saved form takes 14 bytes, against the 22 of the form with
    // fields that the test before this one loads.
    EXPECT_EQ(SavedBytes(time.get()).size(), 14U);
    EXPECT_EQ(Iso(time), "1899-12-29T06:00:00");
    EXPECT_EQ(Get(time, &ITime::QueryOleTime), -1.250000000001);
    // Setting the hour turns the value into fields, 1899-12-29 at 12:00, and the tiny remainder is
    // dropped.
    ASSERT_OK(time->put_Hour(12));
    EXPECT_EQ(Get(time, &ITime::QueryOleTime), -1.5);

    // NaN is accepted too, but it has no fields. Setting the day number and comparing fail with
    // E_FAIL, while get_DayOfWeek gives 0, so a caller must not take 0 for a weekday.
    ASSERT_OK(time->SetFromOleTime(NAN));
    LONG order = 0;
    EXPECT_RESULT(time->put_JulianDayNumber(2'451'545), E_FAIL);
    EXPECT_RESULT(TimeAt("2000")->Compare(time.get(), &order), E_FAIL);
    EXPECT_EQ(Get(time, &ITime::get_DayOfWeek), 0);
    // SetFromTicks replaces the whole value, so it works where put_JulianDayNumber did not. One
    // tick before year 1 is the last 100 nanoseconds of year -1.
    EXPECT_OK(time->SetFromTicks(-1));
    EXPECT_EQ(Iso(time), "-001-12-31T23:59:59.9999999");

    const Variant text(u"3/5/2004 6:07 PM");
    ASSERT_OK(time->SetFromVariant(text));
    EXPECT_EQ(Iso(time), "2004-03-05T18:07:00");
    // The string in the caller's Variant must survive: converting it to a date in place would have
    // overwritten it.
    EXPECT_EQ(View(text.bstrVal), u"3/5/2004 6:07 PM");
}

// The order of the two steps matters: .9999999994 is rounded to 999,999,999 nanoseconds and
// passes, while .9999999999 is rounded up to 1,000,000,000, which is out of range, and the text is
// refused instead of carrying into the next second.
TEST(Time, AFractionIsRoundedToTheNanosecondAndThenChecked) {
    const auto time = TimeAt("2000-01-01T00:00:00.9999999994");
    EXPECT_EQ(Get(time, &ITime::get_Nanosecond), 999'999'999U);
    EXPECT_RESULT(time->SetFromXMLTimeString(u"2004-03-05T06:07:08.9999999999Z"_bstr, nullptr), E_INVALIDARG);
    EXPECT_RESULT(time->SetFromPictureTimeString(u"ss.ssssssssss"_bstr, 0x409, nullptr, nullptr, u"08.9999999995"_bstr),
                  E_INVALIDARG);
    EXPECT_EQ(Get(time, &ITime::Compare, TimeAt("2000-01-01T00:00:01").get()), -1);
    // The OLE number is made from whole milliseconds: 0.999999999 seconds counts as 0.999.
    // Rounding instead of cutting would give the next second.
    EXPECT_DOUBLE_EQ(Get(time, &ITime::QueryOleTime), 36'526 + 0.999 / 86'400);
    // A day fraction is cut, unlike the fraction of a text. This value lies about 0.0001
    // nanoseconds short of one second, which is 1/86,400 of a day, and must give 999,999,999
    // nanoseconds, not 00:00:01.
    ASSERT_OK(time->put_DayFraction(std::nextafter(1.0 / 86'400, 0) - 1e-18));
    EXPECT_EQ(Iso(time), "2000-01-01T00:00:00.999999999");
}

// The day is the difficulty when months are added, as 31 January has no counterpart in February.
// Without flags the day is cut to the last of the month. With keep, a last day stays a last day,
// so 28 February becomes 31 March. With spill, the surplus days run on, so 31 January becomes 3
// March 2001.
TEST(Time, MonthsFollowTheirRules) {
    struct Case {
        const char* from;
        double months;
        // These go to AddMonths as they stand. A keep of 1 has no effect, as the case ending on
        // 2001-03-28 shows; it takes VARIANT_TRUE, which is -1.
        VARIANT_BOOL keep, spill;
        const char* to;
        // What AddMonths reports: -1 when the day had to give way to a shorter month. With keep,
        // the same move to 2001-02-28 is reported as 0, since a last day has met a last day.
        VARIANT_BOOL adjusted;
    };
    // Years skip zero: June of year 1 less 12 months is June of year -1, and less 24 months it is
    // June of year -2. In the last case the whole month goes first, to 1 February, and the half is
    // then taken of that month's 28 days, which gives the 15th.
    for (const Case& c : {Case{"2001-01-31", 1, 0, 0, "2001-02-28", -1},
                          {"2001-01-31", 1, -1, 0, "2001-02-28", 0},
                          {"2001-01-31", 1, 0, -1, "2001-03-03", -1},
                          {"2001-02-28", 1, -1, 0, "2001-03-31", 0},
                          {"2001-02-28", 1, 1, 0, "2001-03-28", 0},
                          {"2001-01-15", -13, 0, 0, "1999-12-15", 0},
                          {"0001-06-15", -12, 0, 0, "-001-06-15", 0},
                          {"0001-06-15", -24, 0, 0, "-002-06-15", 0},
                          {"-001-06-15T00", 24, 0, 0, "0002-06-15", 0},
                          {"2001-01-01", 1.5, 0, 0, "2001-02-15", 0}}) {
        const auto time = TimeAt(c.from);
        EXPECT_EQ(Get(time, &ITimeOffsetOperator::AddMonths, c.months, c.keep, c.spill), c.adjusted) << c.from;
        EXPECT_EQ(Iso(time), c.to + std::string("T00:00:00"));
    }
}

TEST(Time, MovesAndSubtracts) {
    const auto time = TimeAt("2000-01-01");
    const auto offset = As<ITimeOffsetOperator>(time);
    // One nanosecond back from midnight on 1 January has to borrow through every field up to the
    // year. The odd nanosecond then stays through the moves that follow, as the 29.999999999S at
    // the end shows.
    ASSERT_OK(offset->AddNanoseconds(-1));
    EXPECT_EQ(Iso(time), "1999-12-31T23:59:59.999999999");
    ASSERT_OK(offset->AddYears(1.5, 0, 0, nullptr));
    // Subtracting a negative duration moves the time forward, here by 36 hours.
    ASSERT_OK(offset->SubtractDuration(DurationOf("-PT36H").get()));
    ASSERT_OK(offset->AddMinutes(-0.5));
    // SubtractTime takes its argument away from the object it is called on, so 2000-01-01 less the
    // later, moved time is negative. The sign stands before the P and applies to the whole length.
    EXPECT_EQ(DurationText(Get(TimeAt("2000-01-01"), &ITime::SubtractTime, time.get())), "-P548DT23H59M29.999999999S");

    // Year -1 comes directly before year 1 and is a leap year, four years before year 4 once the
    // missing zero is passed over. The day before 1 March is therefore 29 February, and the clone
    // must carry the negative year along.
    const auto early = TimeAt("-001-03-01T00");
    ASSERT_OK(As<ITimeOffsetOperator>(early)->AddDays(-1));
    EXPECT_EQ(Iso(As<ITime>(Get(early, &IClone::Clone))), "-001-02-29T00:00:00");
}

TEST(Time, FollowsTheMachinesClockAndZone) {
    // The clock is fixed at 10:00:00.005 UTC on a summer day, when the zones of the list are all
    // two hours ahead, so one expected text serves for the whole loop.
    const ScopedClock clock(sys_days(2024y / July / 1) + 10h + 5ms);
    const auto time = Create<ITime>(CLSID_Time);
    // TZ comes in several forms: an id, a path after a colon, an id below the posix folder, a rule
    // written out and a fixed offset. POSIX counts hours west of Greenwich as positive, so GMT-2
    // lies two hours east.
    for (const char* zone : {"Europe/Berlin", ":/usr/share/zoneinfo/Europe/Paris", "posix/Europe/Rome",
                             "CET-1CEST,M3.5.0,M10.5.0/3", "GMT-2"}) {
        setenv("TZ", zone, 1);
        ASSERT_OK(time->SetFromCurrentLocalTime());
        EXPECT_EQ(Iso(time), "2024-07-01T12:00:00.005") << zone;
        // The conversion must carry nanoseconds: passing through a structure of milliseconds would
        // lose the last six digits.
        ASSERT_OK(time->put_Nanosecond(999'999'999));
        ASSERT_OK(time->ConvertLocalToUTC());
        EXPECT_EQ(Iso(time), "2024-07-01T10:00:00.999999999") << zone;
    }
    EXPECT_RESULT(TimeAt("1500")->ConvertUTCToLocal(), E_FAIL);
}

TEST(TimeText, FixedFormatsRoundTrip) {
    // The position of a text is the number of its TimeStringFormat, so entries must not be moved
    // or left out.
    const char* texts[] = {"2004/03/05 06:07:08.123456789",
                           "2004/03/05 06:07:08",
                           "2004/03/05 06:07",
                           "2004/03/05 06",
                           "2004/03/05",
                           "2004/03",
                           "2004-03-05 06:07:08.123456789",
                           "2004-03-05 06:07:08",
                           "2004-03-05 06:07",
                           "2004-03-05 06",
                           "2004-03-05",
                           "2004-03",
                           "20040305060708.123456789",
                           "20040305060708",
                           "200403050607",
                           "2004030506",
                           "20040305",
                           "200403",
                           "2004",
                           "2004-03-05T06:07:08.123456789Z",
                           "2004-03-05T06:07:08.123456789",
                           "2004-03-05T06:07:08",
                           "2004-03-05T06:07:08.123Z"};
    const auto time = TimeAt("2004-03-05T06:07:08.123456789");
    const auto read = Create<ITime>(CLSID_Time);
    for (LONG i = 0; i < std::ssize(texts); ++i) {
        const TimeStringFormat format{i};
        // Shorter formats cut the time and do not round it: the last one writes 08.123456789 as
        // 08.123.
        EXPECT_EQ(ToUtf8(Get(time, &ITime::QueryTimeString, format)), texts[i]);
        ASSERT_OK(read->SetFromTimeString(format, Text(texts[i])));
        // The comparison is made in the same format, because what a format leaves out cannot come
        // back.
        EXPECT_EQ(ToUtf8(Get(read, &ITime::QueryTimeString, format)), texts[i]);
    }
    ASSERT_OK(read->SetFromTimeString(TimeStringFormat{0}, u"2004x03x05x06x07x08.5"_bstr));  // Separators go unread.
    EXPECT_EQ(Iso(read), "2004-03-05T06:07:08.5");
    EXPECT_EQ(Get(time, &ITime::QueryTimeNumber, vemoTimeNumberSecond), 20040305060708);
    // The decimal digits of the number are the fields, year first. A number that ends at the hour
    // sets the minutes, seconds and fraction left from the text before to zero.
    ASSERT_OK(read->SetFromTimeNumber(vemoTimeNumberHour, 2004030506));
    EXPECT_EQ(Iso(read), "2004-03-05T06:00:00");
}

// The offset of a text is handed back in minutes and not applied to the fields: 06:07:08.5-03:30
// stays 06:07:08.5, with -(3 * 60 + 30) = -210. A text without an offset and one with z both give
// 0, so the number does not tell them apart.
TEST(TimeText, XmlTextIsReadAsWritten) {
    const auto time = Create<ITime>(CLSID_Time);
    for (const auto& [text, iso, offset] : {std::tuple{"2004", "2004-01-01T00:00:00", 0},
                                            {"2004-03-05T06:07:08.5-03:30", "2004-03-05T06:07:08.5", -210},
                                            {"2004-03T060708+0530", "2004-03-01T06:07:08", 330},
                                            {"-005-03-01T01z", "-005-03-01T01:00:00", 0},
                                            {"12345-03-01T01:02+01", "12345-03-01T01:02:00", 60}}) {
        EXPECT_EQ(Get(time, &ITime::SetFromXMLTimeString, Text(text).get()), offset);
        EXPECT_EQ(Iso(time), iso);
    }
    // Several of these are close to texts accepted above: the negative and the five-digit year are
    // refused without a time after them, and the form without separators is taken for the time of
    // day but not for the date.
    for (const char* text :
         {"", "2004-13", "2004-3-5", "20040305", "2004-03-05T24:00", "2004-02-30", "0000", "12345", "-005-03-01",
          "2004-03-05Z", "2004-03-05T06:07:08.", "2004-03-05T06+05:", "40000-01-01T00"})
        EXPECT_RESULT(time->SetFromXMLTimeString(Text(text), nullptr), E_INVALIDARG) << text;
    // A refused text leaves the object with the last value that was accepted.
    EXPECT_EQ(Iso(time), "12345-03-01T01:02:00");
}

TEST(TimeText, XmlTextCarriesTheReferencesOffset) {
    const auto time = TimeAt("2020-07-01T12:00:00.0006");
    // Cuts off the 19 characters of 2020-07-01T12:00:00, which leaves the fraction and the offset.
    // The switch is set on the reference first, and a null reference has none to set.
    const auto suffix = [&](const ComPtr<ITimeReference>& reference, VARIANT_BOOL daylight) {
        if (reference) Require(reference->put_RespectsDaylightSavingTime(daylight));
        return ToUtf8(Get(time, &ITime::QueryXMLTimeString, reference.get())).substr(19);
    };
    EXPECT_EQ(suffix(nullptr, VARIANT_TRUE), ".0006+00:00");
    EXPECT_EQ(suffix(IanaReference("Europe/Berlin"), VARIANT_TRUE), ".0006+02:00");
    // An IANA zone ignores the daylight switch: St. John's gets its summer offset with the switch
    // off, while the zone objects below move from -04:00 to -05:00.
    EXPECT_EQ(suffix(IanaReference("America/St_Johns"), VARIANT_FALSE), ".0006-02:30");
    // With an hour of zero the minus sign has to come from the minutes.
    EXPECT_EQ(suffix(IanaReference("GMT-00:30"), VARIANT_TRUE), ".0006-00:30");
    // An id that names no zone is written as UTC here, whereas a projection with such an id fails.
    EXPECT_EQ(suffix(IanaReference("Nowhere"), VARIANT_TRUE), ".0006+00:00");
    EXPECT_EQ(suffix(ZoneReference("Eastern Standard Time"), VARIANT_TRUE), ".0006-04:00");
    EXPECT_EQ(suffix(ZoneReference("Eastern Standard Time"), VARIANT_FALSE), ".0006-05:00");
}

TEST(TimeText, PicturesWrite) {
    const auto time = TimeAt("2004-03-07T00:07:08");
    // 7 March 2004 is a Sunday and day 31 + 29 + 7 = 67 of the year, hence 067 for #DDDy; #dw
    // counts that weekday from 0 and #Dw from 1. The twelve-hour clock shows 00:07 as 12:07 AM. A
    // doubled quote inside quotes is one quote, and #x, which has no meaning, stays as written.
    for (const auto& [picture, text] : {std::pair{"dd.MM.yyyy HH:mm", "07.03.2004 00:07"},
                                        {"y yy yyy d/M h:m:s t tt g gg", "4 04 004 7/3 12:7:8 A AM A A.D."},
                                        {"ddd dddd MMM MMMM", "Sun Sunday Mar March"},
                                        {"'day' d''' 'ms", "day 7' ms"},
                                        {"#dw #Dw #DDDy #dy #W1M #w2M #WW1y #w2y #x", "0 1 067 66 2 0 11 9 #x"},
                                        {"LOCALE", "3/7/2004 12:07:08 AM"}})
        EXPECT_EQ(
            ToUtf8(Get(time, &ITime::QueryPictureTimeString, Text(picture).get(), LCID{0x7FFF}, nullptr, nullptr)),
            text);
    EXPECT_EQ(Get(time, &ITime::QueryLocaleTimeString, vemoLocaleShortTime), u"12:07 AM");
}

TEST(TimeText, PicturesRead) {
    const auto time = Create<ITime>(CLSID_Time);
    // Parts that the picture does not name come from 0001-01-01T00:00:00. Under yy a year is put
    // in a century, 04 in 2004 and 50 in 1950, but under yyyy the same 04 is the year 4.
    for (const auto& [picture, locale, text, iso] :
         {std::tuple{"d.M.yy H:mm", 0x409, "5.3.04 6:07", "2004-03-05T06:07:00"},
          {"d.M.yyyy", 0x409, "5.3.04", "0004-03-05T00:00:00"},
          {"h:mm tt", 0x409, "12:30 am", "0001-01-01T00:30:00"},
          {"h:mm tt", 0x409, "1:30 PM", "0001-01-01T13:30:00"},
          {"ss.sss 'of' yy", 0x409, "08.123 of 50", "1950-01-01T00:00:08.123"},
          {"yyyy gg", 0x409, "44 B.C.", "-044-01-01T00:00:00"},
          {"MMMM yyyy", 0x411, "11月 2004", "2004-11-01T00:00:00"},
          {"MMMM d", 0x405, "červenec 4", "0001-07-04T00:00:00"}}) {
        EXPECT_OK(time->SetFromPictureTimeString(Text(picture), locale, nullptr, nullptr, Text(text)));
        EXPECT_EQ(Iso(time), iso);
    }
    EXPECT_RESULT(time->SetFromPictureTimeString(u"MMM"_bstr, 0x409, nullptr, nullptr, u"Xyz"_bstr), E_INVALIDARG);
    // The two calls complement one another: the long date that follows keeps the 18:07 set by the
    // short time.
    ASSERT_OK(time->SetFromLocaleTimeString(vemoLocaleShortTime, u"6:07 PM"_bstr));
    ASSERT_OK(time->SetFromLocaleTimeString(vemoLocaleLongDate, u"Friday, March 5, 2004"_bstr));
    EXPECT_EQ(Iso(time), "2004-03-05T18:07:00");
}

TEST(TimeText, EveryLocaleReadsWhatItsPictureWrites) {
    const auto factory = Factory();
    const auto read = Create<ITime>(CLSID_Time);
    LCID locale = Get(factory, &ITimeZoneFactory::QueryFirstLocaleID);
    do {
        // The two times try both halves of the day: on a twelve-hour clock 00:07 is written as
        // 12:07 and 13:47 as 1:47, so the locale's own marks for the halves must be understood to
        // get the times back.
        for (const char* iso : {"2004-11-05T00:07:08", "2021-01-25T13:47:08"}) {
            for (const BSTR picture : {u"locale"_bstr, u"dddd d MMMM yyyy h:mm:ss tt"_bstr, u"MMM d yy H:m:s"_bstr}) {
                const BString text(Get(TimeAt(iso), &ITime::QueryPictureTimeString, picture, locale, nullptr, nullptr));
                const HRESULT result = read->SetFromPictureTimeString(picture, locale, nullptr, nullptr, text);
                // A failed read gives an empty text to the comparison, so a locale that cannot be
                // read is reported with its number and the loop goes on.
                EXPECT_EQ(SUCCEEDED(result) ? Iso(read) : "", iso) << locale << ": " << ToUtf8(text.view());
            }
        }
    } while (factory->QueryNextLocaleID(locale, &locale) == S_OK);
}

// A year counts as 365 days and a month as 30, so P1Y2M3D is 365 + 60 + 3 = 428 days. Hours are
// not carried into days by the reader, which is why PT36H keeps its 36, and a zero keeps its minus
// sign.
TEST(TimeDuration, ReadsAndWritesText) {
    for (const auto& [text, written] : {std::pair{"P1Y2M3DT4H5M6S", "P428DT4H5M6S"},
                                        {"PT1.5S", "P0DT0H0M1.5S"},
                                        {"-P1D", "-P1DT0H0M0S"},
                                        {"-P", "-P0DT0H0M0S"},
                                        {"PT36H", "P0DT36H0M0S"},
                                        {"PT0.9999999994S", "P0DT0H0M0.999999999S"}})
        EXPECT_EQ(DurationText(DurationOf(text)), written);
    using namespace std::literals;
    // The sv literals keep their length, so the text with a zero character in it reaches the
    // reader whole. As a plain C string it would end after P1D, which is valid.
    for (const std::string_view text :
         {"P1W"sv, "-P1d"sv, "PT1.5H"sv, "P1.5D"sv, "P9999999Y"sv, "PT1.9999999999S"sv, "P1D\0W"sv}) {
        // Starts from a value other than zero to show what a refused text leaves behind: the
        // duration becomes zero, unlike a time, which keeps its value.
        const auto duration = DurationOf("-P5D");
        EXPECT_RESULT(duration->SetFromDurationString(Text(text)), E_INVALIDARG) << text;
        EXPECT_EQ(DurationText(duration), "P0DT0H0M0S");
    }
}

TEST(TimeDuration, ComputesWithItsSignedValue) {
    const auto duration = DurationOf("P");
    // The sign follows the sum: 0 - 1 is -1 hour, plus 37 is 36, times -2 is -72, written as three
    // whole days.
    ASSERT_OK(duration->AddHours(-1));
    EXPECT_EQ(DurationText(duration), "-P0DT1H0M0S");
    ASSERT_OK(duration->AddDuration(DurationOf("PT37H").get()));
    ASSERT_OK(duration->Scale(-2));
    EXPECT_EQ(Get(duration, &ITimeDuration::QueryTotalHours), -72);
    // Three days are held with a minus sign, so taking off 2,147,483,645 more makes 2^31 days, one
    // more than a signed 32-bit number holds. The negative hour is refused because the sign
    // belongs to the duration as a whole.
    for (const HRESULT result :
         {duration->Scale(1e9), duration->Scale(NAN), duration->AddDays(-2147483645.0), duration->put_Hours(-1)})
        EXPECT_RESULT(result, E_INVALIDARG);
    EXPECT_EQ(DurationText(duration), "-P3DT0H0M0S");

    const auto half = DurationOf("PT12H");
    // Scaling carries hours into days: half a day times 2^20 is 2^19 days.
    ASSERT_OK(half->Scale(1 << 20));
    EXPECT_EQ(Get(half, &ITimeDuration::get_Days), 1 << 19);
    // INT64_MIN has no positive counterpart in 64 bits, so splitting it into a sign and a
    // magnitude is the edge case here. It must come back unchanged.
    ASSERT_OK(duration->SetFromTicks(INT64_MIN));
    EXPECT_EQ(Get(duration, &ITimeDuration::QueryTicks), INT64_MIN);

    // Compare goes by signed length, so zero with a minus sign equals zero without one, and 25
    // hours come before 36. AreEqual below is stricter and tells the two zeros apart.
    for (const auto& [a, b, order] :
         {std::tuple{"P", "-P", 0}, {"PT1H", "-PT2H", 1}, {"-PT1H", "-PT2H", 1}, {"P1DT1H", "PT36H", -1}})
        EXPECT_EQ(Get(DurationOf(a), &ITimeDuration::Compare, DurationOf(b).get()), order) << a;
    EXPECT_FALSE(AreEqual(DurationOf("P"), DurationOf("-P")));
}

TEST(TimeDuration, TakesRecordsAsTheyCome) {
    const auto duration = DurationOf("P");
    // The record is taken without range checks: 99 hours and -30 minutes stay as they are, and the
    // total is 99 - 0.5 = 98.5 hours.
    const TimeDurationRecord record{1, 0, 0, 99, -30, 0, 0};
    ASSERT_OK(duration->SetTimeDuration(&record));
    EXPECT_EQ(Get(duration, &ITimeDuration::get_Hours), 99);
    // A flag of 1 is positive to the arithmetic and negative to the text.
    EXPECT_EQ(Get(duration, &ITimeDuration::QueryTotalHours), 98.5);
    EXPECT_EQ(DurationText(duration), "-P0DT99H-30M0S");
    EXPECT_RESULT(
        Create<IXMLSerializer>(CLSID_XMLSerializer)->SaveToString(duration.get(), nullptr, nullptr, BString().put()),
        E_NOTIMPL);
}

TEST(TimestampOffset, KeepsItsOffsetValidAndItsInstantFixed) {
    const auto stamp = Create<ITimestampOffset>(CLSID_TimestampOffset);
    // The hours carry the sign when there are any: -330 is -5 and 30, meaning -(5 * 60 + 30).
    // Below one hour the sign passes to the minutes, so -30 is 0 and -30.
    for (const auto& [total, hours, minutes] :
         {std::tuple{-330, -5, 30}, {-1439, -23, 59}, {330, 5, 30}, {-30, 0, -30}}) {
        ASSERT_OK(stamp->put_OffsetInMinutes(SHORT(total)));
        EXPECT_EQ(Get(stamp, &ITimestampOffset::get_HoursOffset), hours);
        EXPECT_EQ(Get(stamp, &ITimestampOffset::get_MinutesOffset), minutes);
    }
    // The object still holds 0 hours and -30 minutes from the loop above, so put_HoursOffset(-3)
    // would put negative hours beside negative minutes. The other calls ask for a full day or for
    // 60 minutes.
    for (const HRESULT result : {stamp->put_OffsetInMinutes(1440), stamp->SetOffset(24, 0), stamp->put_HoursOffset(-3),
                                 stamp->ChangeOffset(0, 60), stamp->ChangeOffsetInMinutes(-1440)})
        EXPECT_RESULT(result, E_INVALIDARG);

    // Noon at +06:00 is 06:00 UTC, or 0.25. ChangeOffset keeps that instant and moves the local
    // time to 18:00 of the day before, which an OLE date writes as -1.75: day -1 and three
    // quarters of a day forward.
    ASSERT_OK(stamp->SetOffset(6, 0));
    ASSERT_OK(stamp->put_Timestamp(0.5));
    ASSERT_OK(stamp->ChangeOffset(-12, 0));
    EXPECT_EQ(Get(stamp, &ITimestampOffset::get_Timestamp), -1.75);
    EXPECT_EQ(Get(stamp, &ITimestampOffset::QueryUTCTimestamp), 0.25);
}

}  // namespace
}  // namespace vemo::test
