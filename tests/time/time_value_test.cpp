/*
 * Checks instants and extents of time: how they relate, unite and intersect, what they refuse, and
 * how they move and change their reference. ValueOf builds a value from a code of one to three
 * characters and CodeOf writes an extent back as such a code, so the tables can list dozens of
 * cases in little space. The operations work in place, which is why a test makes a new value for
 * each result or relies on the state left by the step before.
 */
#include "times.h"

namespace vemo::test {
namespace {

/// By the last digit of a year from 2000 on: "3" is an instant and "25" an extent, "-" a missing time, and a final
/// "!" marks an extent as empty.
ComPtr<ITimeValue> ValueOf(std::string_view code) {
    // A dash becomes the empty text, which TimeAt turns into a null time. That is how open ends
    // and an instant without a time are made.
    const auto iso = [](char digit) { return digit == '-' ? std::string() : std::string("200") + digit; };
    if (code.size() == 1) return InstantAt(iso(code[0]));
    const auto extent = ExtentOf(iso(code[0]), iso(code[1]));
    // The flag is set after the times and leaves them in place, so 25! still has 2002 and 2005.
    Require(extent->put_Empty(ToVariantBool(code.ends_with('!'))));
    return extent;
}

// The inverse of ValueOf for extents. It takes the fourth character of the ISO text, so it tells
// years apart within 2000 to 2009 and shows nothing finer.
std::string CodeOf(const ComPtr<ITimeExtent>& extent) {
    const auto digit = [](const ComPtr<ITime>& time) { return time ? Iso(time).substr(3, 1) : "-"; };
    return digit(Get(extent, &ITimeExtent::get_StartTime)) + digit(Get(extent, &ITimeExtent::get_EndTime)) +
           (Get(extent, &ITimeExtent::get_Empty) ? "!" : "");
}

TEST(TimeValue, RelationsTreatMissingTimesInTheirOwnWays) {
    using R = ITimeRelationalOperator;
    // The letters stand in the order in which the loop collects them, E, D, T, W, C. A missing
    // time and an empty extent are equal to and disjoint from one another. Sides matter: 25!
    // equals 25, but 25 does not equal 25!. An open end is not taken as endless, so between 25 and
    // 3- none of the five relations holds.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"-", "-", "ED"},   {"-", "25!", "ED"},  {"-", "--", "D"},  {"3", "3", "ETWC"},   {"3", "4", "D"},
        {"3", "-", "D"},    {"3", "33", "ETWC"}, {"3", "25", "W"},  {"2", "25", "TW"},    {"3", "3-", "T"},
        {"3", "4-", "D"},   {"3", "-2", "D"},    {"3", "25!", "D"}, {"25", "25", "ETWC"}, {"25", "57", "T"},
        {"25", "27", "TW"}, {"25", "34", "C"},   {"25", "67", "D"}, {"25", "5", "TC"},    {"25", "6", "D"},
        {"25", "1-", "W"},  {"25", "3-", ""},    {"2-", "3-", "C"}, {"25", "6-", ""},     {"-2", "67", ""},
        {"-5", "1", "C"},   {"-5", "-3", ""},    {"--", "--", "E"}, {"25!", "25", "ED"},  {"25!", "-", "ED"},
        {"25", "25!", "D"}, {"33", "3", "ETWC"}};
    for (const auto& [self, other, expected] : cases) {
        std::string holding;
        for (const auto& [letter, relation] : {std::pair{'E', &R::Equals},
                                               {'D', &R::Disjoint},
                                               {'T', &R::Touches},
                                               {'W', &R::Within},
                                               {'C', &R::Contains}}) {
            if (Get(ValueOf(self), relation, ValueOf(other).get())) holding += letter;
        }
        EXPECT_EQ(holding, expected) << self << " with " << other;
    }
}

TEST(TimeValue, UnitesAndIntersects) {
    // A union covers the gap as well: 25 with 67 gives 27. An intersection with nothing in common
    // keeps the old times and raises the empty flag, 25!. An empty extent brings no times of its
    // own into a union, so 25! with the instant 7 becomes 77.
    for (const auto& [self, other, united, shared] : {std::tuple{"25", "37", "27", "35"},
                                                      {"25", "3-", "2-", "35"},
                                                      {"25", "67", "27", "25!"},
                                                      {"25", "3", "25", "33"},
                                                      {"--", "34", "--", "34"},
                                                      {"-5", "27", "-7", "25"},
                                                      {"25!", "7", "77", "25!"},
                                                      {"25", "-", "25", "25!"}}) {
        // Union and Intersect change the extent they are called on, so each gets a value of its
        // own.
        const auto a = As<ITimeExtent>(ValueOf(self));
        const auto b = As<ITimeExtent>(ValueOf(self));
        ASSERT_OK(a->Union(ValueOf(other).get()));
        ASSERT_OK(b->Intersect(ValueOf(other).get()));
        EXPECT_EQ(CodeOf(a), united) << self << " with " << other;
        EXPECT_EQ(CodeOf(b), shared) << self << " with " << other;
    }
}

TEST(TimeValue, RefusesOtherReferencesAndTimesThatCannotBeRead) {
    const auto extent = ExtentOf("2002", "2005", IanaReference("Europe/Berlin"));
    const auto relations = As<ITimeRelationalOperator>(extent);
    VARIANT_BOOL holds = VARIANT_FALSE;
    // References are compared by what they name and not by object: Tokyo is refused, while a
    // second object for Berlin is accepted in the next call.
    EXPECT_RESULT(extent->Union(InstantAt("2009", IanaReference("Asia/Tokyo")).get()), E_INVALIDARG);
    EXPECT_OK(relations->Contains(InstantAt("2003", IanaReference("Europe/Berlin")).get(), &holds));
    EXPECT_RESULT(extent->putref_StartTime(TimeAt("2006").get()), E_INVALIDARG);

    // The time object itself takes year zero, so the extent has to check what it is given.
    const auto yearZero = TimeAt("2000");
    ASSERT_OK(yearZero->put_Year(0));
    EXPECT_RESULT(extent->putref_StartTime(yearZero.get()), E_INVALIDARG);
    // get_EndTime hands out a copy: changing its year leaves the extent at 25.
    ASSERT_OK(Get(extent, &ITimeExtent::get_EndTime)->put_Year(2009));
    EXPECT_EQ(CodeOf(extent), "25");

    // FromJSON accepts a start that is far outside the calendar. The error comes up when a
    // relation needs the time.
    const auto broken = Create<ITimeInstant>(CLSID_TimeInstant);
    const auto json = Create<IJSONObject>(CLSID_JSONObject);
    ASSERT_OK(json->AddDouble(u"start"_bstr, 1e18));
    ASSERT_OK(As<IJSONObjectSerialize>(broken)->FromJSON(nullptr, json.get()));
    EXPECT_RESULT(relations->Contains(broken.get(), &holds), E_FAIL);
}

TEST(TimeValue, MovesBothEndsOrNeither) {
    const auto extent = ExtentOf("2001-01-31", "2001-03-15");
    const auto offset = As<ITimeOffsetOperator>(extent);
    // The start, 31 January, is cut to 28 February, while the end moves to 15 April as it is. One
    // adjusted end is enough for VARIANT_TRUE, and the length grows from 43 to 46 days.
    EXPECT_EQ(Get(extent, &ITimeOffsetOperator::AddMonths, 1.0, VARIANT_FALSE, VARIANT_FALSE), VARIANT_TRUE);
    ASSERT_OK(offset->SubtractDuration(DurationOf("PT1H").get()));
    EXPECT_EQ(Iso(Get(extent, &ITimeExtent::get_StartTime)), "2001-02-27T23:00:00");
    EXPECT_EQ(DurationText(Get(extent, &ITimeExtent::QueryTimeDuration)), "P46DT0H0M0S");

    // The projection fails for the end in the year 12005, and the start must then not have moved
    // either.
    const auto wide = ExtentOf("2002", "12005-01-01T00", IanaReference("Asia/Tokyo"));
    EXPECT_RESULT(wide->ProjectToUTC(), E_FAIL);
    EXPECT_EQ(Iso(Get(wide, &ITimeExtent::get_StartTime)), "2002-01-01T00:00:00");

    ASSERT_OK(extent->put_Empty(VARIANT_TRUE));
    ComPtr<ITimeDuration> length;
    // An empty extent has a length of zero, and S_FALSE sets it apart from an extent whose ends
    // coincide. Moving it is an error, as it is for an instant without a time.
    EXPECT_RESULT(extent->QueryTimeDuration(length.put()), S_FALSE);
    EXPECT_EQ(DurationText(length), "P0DT0H0M0S");
    EXPECT_RESULT(offset->AddDays(1), E_FAIL);
    EXPECT_RESULT(As<ITimeOffsetOperator>(InstantAt(""))->AddDays(1), E_FAIL);
}

TEST(TimeValue, ProjectionAdoptsTheTarget) {
    setenv("TZ", "Asia/Tokyo", 1);
    const auto instant = InstantAt("2020-07-01T12", IanaReference("Europe/Berlin"));
    const auto state = [&] {
        return Iso(Get(instant, &ITimeInstant::get_Time)) + ' ' +
               ToUtf8(Get(Get(instant, &ITimeValue::get_TimeReference), &ITimeReference::get_TimeZoneIanaID));
    };
    const auto same = IanaReference("Europe/Berlin");
    // S_FALSE reports that both references name the same zone. The instant then keeps its own
    // object and does not take over the one passed.
    EXPECT_RESULT(instant->ProjectToTimeReference(same.get()), S_FALSE);
    EXPECT_NE(Get(instant, &ITimeValue::get_TimeReference), same);
    // The name system is resolved to the zone that TZ gives. 12:00 in Berlin's summer is 10:00 UTC
    // and 19:00 in Tokyo.
    ASSERT_OK(instant->ProjectToTimeReference(IanaReference("system").get()));
    EXPECT_EQ(state(), "2020-07-01T19:00:00 Asia/Tokyo");
    // ProjectFromUTC reads the present fields as UTC whatever the reference says, so 19:00 gains
    // nine hours once more. ProjectToUTC takes them off again and leaves a reference to UTC.
    ASSERT_OK(instant->ProjectFromUTC());
    EXPECT_EQ(state(), "2020-07-02T04:00:00 Asia/Tokyo");
    ASSERT_OK(instant->ProjectToUTC());
    EXPECT_EQ(state(), "2020-07-01T19:00:00 Etc/UTC");
}

}  // namespace
}  // namespace vemo::test
