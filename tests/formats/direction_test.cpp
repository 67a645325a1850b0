/*
 * Drives the angular converter and the direction format through their COM interfaces and compares
 * numbers and texts. The converter holds one angle between calls: a setter stores it in one
 * direction type and unit, and a getter reads it back in another, so the order of calls within a
 * test matters. The direction format turns values into marked texts and back by its current
 * settings, which carry over from one step of a test to the next.
 */
#include <numbers>

#include "formatting.h"

namespace vemo::test {
namespace {

constexpr auto kNorth = vemoDirectionNorthAzimuth;
constexpr auto kPolar = vemoDirectionPolar;
constexpr auto kBearing = vemoDirectionQuadrantBearing;
constexpr auto kDegrees = vemoAngularDecimalDegrees;
constexpr auto kDms = vemoAngularDegreesMinutesSeconds;
constexpr vemoAngularUnits kUnknownUnits{9102};

class AngularConverter : public testing::Test {
protected:
    // The answer comes from the method's out parameter: a refused angle is a false here, while the
    // call itself still succeeds.
    bool Set(double angle, vemoDirectionType type = kPolar, vemoAngularUnits units = kDegrees) {
        return Get(converter, &IAngularConverter::SetAngle, angle, type, units);
    }
    double Angle(vemoDirectionType type = kPolar, vemoAngularUnits units = kDegrees) {
        return Get(converter, &IAngularConverter::GetAngle, type, units);
    }

    ComPtr<IAngularConverter> converter = Create<IAngularConverter>(CLSID_AngularConverter);
};

TEST_F(AngularConverter, ConvertsNumbers) {
    EXPECT_TRUE(Set(30, kNorth));
    EXPECT_FALSE(Set(10, kBearing));
    EXPECT_FALSE(Set(10, kNorth, kUnknownUnits));
    EXPECT_FALSE(Set(NAN));
    // The three refused calls above left the first angle in place: north azimuth 30 is polar 90 -
    // 30 = 60.
    EXPECT_DOUBLE_EQ(Angle(), 60);
    EXPECT_DOUBLE_EQ(Angle(vemoDirectionSouthAzimuth), 210);
    EXPECT_DOUBLE_EQ(Angle(kNorth, vemoAngularRadians), std::numbers::pi / 6);
    EXPECT_DOUBLE_EQ(Angle(kPolar, vemoAngularGons), 200.0 / 3);
    double angle = 1;
    // A failing getter still writes its out parameter, so the 1 planted above becomes 0.
    EXPECT_RESULT(converter->GetAngle(kNorth, kUnknownUnits, &angle), E_FAIL);
    EXPECT_EQ(angle, 0);

    Put(converter, &IAngularConverter2::put_NegativeAngles, VARIANT_TRUE);
    // With negative angles on, results lie above -180 and up to 180, so 180 keeps its sign. Adding
    // 360 to -1e-20 gives exactly 360 in a double, which has to come out as 0.
    for (const auto& [given, shown] : {std::pair(270.0, -90), {180, 180}, {-1e-20, 0}}) {
        Set(given);
        EXPECT_EQ(Angle(), shown);
    }
}

TEST_F(AngularConverter, ReadsEveryWrittenForm) {
    // An empty `polar` means the text is refused. Packed digits go in pairs: 45.3045 is 45 + 30/60
    // + 45/3600 = 45.5125, so one or three decimals fail, as do 60 minutes. In "45^36" the
    // unmarked 36 counts as seconds, giving 45.01. The minus of "-0.30" must survive the zero
    // degrees.
    const struct {
        const char* text;
        std::optional<double> polar;
        // Bearings take letters or a last number for the quadrant: "30-2" is S 30 E, polar 270 +
        // 30 = 300, and "30-30-0-3" is S 30.5 W, polar 270 - 30.5 = 239.5.
        vemoDirectionType type = kPolar;
        vemoAngularUnits units = kDms;
    } cases[] = {
        {"45-30-45", 45.5125},
        {"45^30'45\"", 45.5125},
        {"45.3045", 45.5125},
        {"45,30459", 45.51275},
        {"45-30-", 45.5},
        {"45^36", 45.01},
        {"30'", 0.5},
        {"-45-30-0", 314.5},
        {"-0.30", 359.5},
        {"-0^30'", 359.5},
        {" 45 ", 45},
        {"45.3", {}},
        {"45.304", {}},
        {"45.60", {}},
        {"1-2-3-4", {}},
        {"30'45^", {}},
        {"", {}},
        {"12.5  ", 12.5, kPolar, kDegrees},
        {"12abc", {}, kPolar, kDegrees},
        {"100", 0, kNorth, vemoAngularGrads},
        {"1", {}, kNorth, kUnknownUnits},
        {"S 30 E", 300, kBearing},
        {"30-2", 300, kBearing},
        {"n30-30w", 120.5, kBearing},
        {"30-30-0-3", 239.5, kBearing},
        {"N 30 X", {}, kBearing},
        {"N 30 E x", {}, kBearing},
        {"45", {}, kBearing},
        {"30-12", {}, kBearing},
    };
    for (const auto& c : cases) {
        Set(7);
        EXPECT_EQ(Get(converter, &IAngularConverter::SetString, Wide(c.text), c.type, c.units),
                  ToVariantBool(c.polar.has_value()))
            << c.text;
        // Unlike a refused number, a refused text resets the stored angle to 0, so the 7 set above
        // must be gone. The remainder compares round the circle, where 359.5 equals -0.5.
        EXPECT_NEAR(std::remainder(Angle() - c.polar.value_or(0), 360), 0, 1e-9) << c.text;
    }
}

TEST_F(AngularConverter, WritesTexts) {
    Put(converter, &IAngularConverter2::put_NegativeAngles, VARIANT_TRUE);
    // Seconds that round up to 60 carry: 45.99999 becomes 46-0-0. Unknown units leave the number
    // empty but keep the letters of a bearing.
    const std::tuple<double, vemoDirectionType, vemoAngularUnits, const char*> cases[] = {
        {45.5125, kPolar, kDms, "45-30-45"}, {45.99999, kPolar, kDms, "46-0-0"},
        {-10.5, kPolar, kDms, "-10-30-0"},   {60, kBearing, kDegrees, "N 30 E"},
        {100, kBearing, kDegrees, "N 10 W"}, {180, kBearing, vemoAngularGrads, "S 100 W"},
        {300, kBearing, kDms, "S 30-0-0 E"}, {0, kBearing, kUnknownUnits, "N  E"},
        {0, kPolar, kUnknownUnits, ""},
    };
    for (const auto& [polar, type, units, text] : cases) {
        Set(polar);
        EXPECT_EQ(ToUtf8(Get(converter, &IAngularConverter::GetString, type, units, 0)), text);
    }
    Put(converter, &IAngularConverter2::put_NegativeAngles, VARIANT_FALSE);
    // The last 0.00001 degree is 0.036 seconds, so rounding carries up to 360, which is not
    // wrapped to 0.
    Set(359.99999);
    EXPECT_EQ(ToUtf8(Get(converter, &IAngularConverter::GetString, kPolar, kDms, 0)), "360-0-0");
    BString text;
    for (const LONG places : {-1, 198, INT32_MAX})
        EXPECT_RESULT(converter->GetString(kPolar, kDegrees, places, text.put()), E_INVALIDARG);
    EXPECT_RESULT(converter->GetString(vemoDirectionType{5}, kDegrees, 0, text.put()), E_FAIL);
}

TEST(DirectionFormat, WritesAndReadsMarkedTexts) {
    const auto format = Create<INumberFormat>(CLSID_DirectionFormat);
    // A new format takes radians: 0.5 is about 28.6479 degrees.
    EXPECT_EQ(Text(format, 0.5), "28°38'52\"");
    Put(format, &IDirectionFormat::put_DirectionUnits, kDegrees);
    Put(format, &IAngularConverter2::put_NegativeAngles, VARIANT_TRUE);
    const std::tuple<double, LONG, LONG, const char*> cases[] = {
        {135, 1, 0, "S45°00'00\"E"}, {-10, 0, 1, "-10°00'00.0\""}, {45.5125, 0, 2, "45°30'45.00\""}};
    for (const auto& [value, display, places, text] : cases) {
        Put(format, &IDirectionFormat::put_DisplayFormat, display);
        Put(format, &IDirectionFormat::put_DecimalPlaces, places);
        EXPECT_EQ(Text(format, value), text);
        EXPECT_NEAR(Value(format, text), value, 1e-9);
    }
    // North azimuth 30 is written as polar 60; the two decimals match the places that the loop set
    // last.
    EXPECT_EQ(Get(format, &IDirectionFormatDestination::DestinationValueToString, 30), u"60.00");
    EXPECT_NEAR(Get(format, &IDirectionFormatDestination::DestinationStringToValue, u"60"_bstr), 30, 1e-9);

    double value = 1;
    // Unreadable text is no error code but S_FALSE, with the value cleared.
    EXPECT_RESULT(format->StringToValue(u"45°30'xx"_bstr, &value), S_FALSE);
    EXPECT_EQ(value, 0);
    EXPECT_RESULT(format->StringToValue(nullptr, &value), E_INVALIDARG);
    // A plain number cannot be a quadrant bearing, so the text is empty and the call still
    // succeeds.
    Put(format, &IDirectionFormat::put_DirectionType, kBearing);
    EXPECT_EQ(Text(format, 1), "");
}

TEST(DirectionFormat, StepsRoundTheCircleByItsCurrentSettings) {
    const auto format = Create<INumberFormat>(CLSID_DirectionFormat);
    Put(format, &IDirectionFormat::put_DirectionUnits, kDegrees);
    // Saved with degrees already set but before the type and places change, so that loading it
    // later brings back the first step.
    const std::string saved = SavedBytes(format.get());
    EXPECT_NEAR(Next(format, 359.9999), 1.0 / 3600 - 0.0001, 1e-9);
    Put(format, &IDirectionFormat::put_DirectionType, kPolar);
    Put(format, &IDirectionFormat::put_DecimalPlaces, 1);
    // The step turns clockwise. Polar angles grow the other way, so 0 steps back across 360, by a
    // tenth of a second.
    EXPECT_NEAR(Next(format, 0), 360 - 0.1 / 3600, 1e-9);
    ASSERT_OK(LoadBytes(format.get(), saved));
    EXPECT_NEAR(Next(format, 0), 1.0 / 3600, 1e-9);
    // Without a known unit there is no step: the value comes back as it was, not even brought into
    // the circle.
    Put(format, &IDirectionFormat::put_DirectionUnits, kUnknownUnits);
    EXPECT_EQ(Next(format, 500), 500);
}

}  // namespace
}  // namespace vemo::test
