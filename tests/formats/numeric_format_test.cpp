/*
 * Checks the numeric format and the formats that build on it: angle, percentage, rate, and
 * latitude and longitude. Each of these converts a value, hands it to the shared numeric settings,
 * and adds its own marks; reading and stepping go the opposite way and must undo the conversion
 * exactly once. Tables pair settings with expected texts, one test compares the rounding with
 * Python's decimal module, and others repeat round trips under many locales, which stay set while
 * their scoped object lives.
 */
#include <numbers>

#include "formatting.h"

namespace vemo::test {
namespace {

TEST(NumericFormat, WritesUnderEachSetting) {
    // Rounding works on the shortest decimal form, halves away from zero: 2.675 gives 2.68
    // although the double lies just below it. Zero carries no sign, not even an asked-for plus.
    // Zero significant digits round to a whole number. Right alignment fills to the usual width of
    // 12, never cuts a longer text, and leaves the null text unpadded.
    const struct {
        double value;
        LONG digits;
        int options;
        const char* text;
    } cases[] = {
        {1234.5, 6, 0, "1234.5"},
        {-1234567.891, 2, Grouped, "-1,234,567.89"},
        {999.999, 2, Grouped, "1,000"},
        {2, 2, Padded, "2.00"},
        {1.2001, 2, 0, "1.2"},
        {2.675, 2, 0, "2.68"},
        {-0.5, 0, 0, "-1"},
        {0.05, 0, 0, "0"},
        {-0.001, 2, Padded, "0.00"},
        {0.9999999999, 10, 0, "0.9999999999"},
        {1e-10, 15, Plus, "0"},
        {12.345, 3, Significant, "12.3"},
        {1234.5678, 3, Significant, "1230"},
        {0.012345, 3, Significant, "0.0123"},
        {-12, 3, Significant | Padded, "-12.0"},
        {0, 3, Significant | Padded, "0.00"},
        {0.09999, 2, Significant | Padded, "0.10"},
        {24000.6, 0, Significant, "24001"},
        {5, 6, Plus | Right, "          +5"},
        {-5, 6, Plus, "-5"},
        {0x1p53, 0, Grouped | Right, "9,007,199,254,740,992"},
        {1e17, 2, Right, "1.000000e+17"},
        {-INFINITY, 2, 0, "-inf"},
        {NAN, 2, Right, "<Null>"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(Numeric(c.digits, c.options), c.value), c.text);

    const auto format = Numeric(6);
    // The suffix follows after a space, but a value large enough for the exponent form goes
    // without it.
    Put(format, &INumericFormat2::put_Suffix, u"m"_bstr);
    EXPECT_EQ(Text(format, 12.5), "12.5 m");
    EXPECT_EQ(Text(format, 1e17), "1.000000e+17");
    // The setter takes an unknown option; the number then comes out empty and the suffix remains.
    Put(format, &INumericFormat::put_RoundingOption, vemoRoundingOption{2});
    EXPECT_EQ(Text(format, 12.5), " m");
}

TEST(NumericFormat, RoundsLikePythonsDecimal) {
    // The seed is fixed, so each run sees the same rows. `repr` gives the shortest text that reads
    // back as the same double, and building the decimal from it makes both sides round the same
    // digits rather than the binary value. Rounding the random values to few digits first makes
    // exact halves likely.
    std::istringstream lines(RunCommand(R"sh(python3 -c "
import random
from decimal import *
random.seed(1)
getcontext().prec = 50
for _ in range(3000):
    v = round(random.uniform(1, 10) * 10 ** random.randint(-4, 12), random.randint(4, 15))
    n = random.randint(0, 15)
    print(repr(v), n, format(Decimal(repr(v)).quantize(Decimal(1).scaleb(-n), ROUND_HALF_UP), ',f'))")sh"));
    int count = 0;
    double value = 0;
    LONG decimals = 0;
    for (std::string text; lines >> value >> decimals >> text; ++count)
        ASSERT_EQ(Text(Numeric(decimals, Grouped | Padded), value), text);
    // Without this count a failing Python would print no rows and the test would pass having
    // compared nothing.
    EXPECT_EQ(count, 3000);
}

TEST(NumericFormat, WritesAndReadsInTheUsersLocale) {
    // Groups follow the locale: threes with points in German, a three and then twos in Hindi, and
    // an apostrophe in Swiss German.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE", "-1.234.567,5"}, {"hi_IN", "-12,34,567.5"}, {"de_CH", "-1’234’567.5"}};
    for (const auto& [name, text] : cases) {
        const ScopedLocale locale(name);
        EXPECT_EQ(Text(Numeric(2, Grouped), -1234567.5), text);
    }
    // For right-to-left coordinates the minus moves behind the digits, and no digit may be lost to
    // make room for it.
    const ScopedLocale rightToLeft("C", {.coordinatesRightToLeft = true});
    EXPECT_EQ(Text(Numeric(2), -1.2001), "1.2-");
    EXPECT_EQ(Text(Numeric(10), -0.1234567891), "0.1234567891-");
}

Formatter Pictured(BSTR picture) {
    auto format = Create<INumberFormat>(CLSID_CustomNumberFormat);
    Put(format, &ICustomNumberFormat::put_FormatString, picture);
    return format;
}

TEST(Formats, ReadBackTheirOwnTextsInOtherLocales) {
    const auto latitude = Numeric(2, 0, CLSID_LatLonFormat);
    Put(latitude, &ILatLonFormat::put_IsLatitude, VARIANT_TRUE);
    Put(latitude, &INumericFormat2::put_Suffix, u"sec"_bstr);
    // The values cover each path of writing: grouped and padded, the exponent form above the plain
    // range, negative amounts, and seconds with a suffix inside the marks. The formats are made
    // before any locale is set, so they have to look it up when used.
    const std::pair<Formatter, double> cases[] = {
        {Numeric(2, Grouped | Right), -1234567.5},
        {Numeric(2), -1.5e17},
        {Numeric(2, 0, CLSID_AngleFormat), 57.3},
        {Numeric(2, Grouped, CLSID_AngleFormat), -1234},
        {Numeric(2, Grouped, CLSID_AngleFormat), 1.5e17},
        {latitude, 12.5 + 1.5 / 3600},
        {Create<INumberFormat>(CLSID_CurrencyFormat), -1234567},
        {Create<INumberFormat>(CLSID_ScientificFormat), -1234.5},
        {Pictured(u"0.00"_bstr), -12.5},
        {Pictured(u"#,##0"_bstr), 1234},
        {Pictured(u"#,##0.00"_bstr), 1234.5},
    };
    for (const char* name : {"de_DE", "de_AT", "de_CH", "fr_FR", "fr_CH", "sv_SE", "ar_EG", "he_IL", "hi_IN", "nl"}) {
        const ScopedLocale locale(name);
        for (const auto& [format, value] : cases)
            EXPECT_DOUBLE_EQ(Value(format, Text(format, value)), value) << name << ": " << Text(format, value);
    }
    const ScopedLocale german("de_DE");
    // The angle format takes the point as a decimal point even where the comma is usual, while the
    // custom format reads the same mark as grouping.
    EXPECT_EQ(Value(Numeric(2, 0, CLSID_AngleFormat), "57.3"), 57.3);
    EXPECT_EQ(Value(Pictured(u"0.00"_bstr), "1.234,5"), 1234.5);
}

TEST(NumericFormat, StepsByItsLastDigit) {
    // With fixed decimals the step is added to the value as it is, not to its rounded form: 1.234
    // + 0.01.
    EXPECT_DOUBLE_EQ(Next(Numeric(2), 1.234), 1.244);
    // With significant digits the value is rounded first and then moved by its last digit: 12.34
    // is 12.3, then 12.4, and 12345 is 12300, then 12400. Padding and group marks must not disturb
    // this, and infinity stays where it is.
    const std::pair<double, double> cases[] = {{12.34, 12.4}, {-1.23, -1.22},  {12345, 12400},
                                               {0, 0.001},    {1e17, 1.01e17}, {INFINITY, INFINITY}};
    for (const auto& [value, next] : cases)
        EXPECT_DOUBLE_EQ(Next(Numeric(3, Significant | Right | Grouped), value), next);
    EXPECT_EQ(Next(Numeric(0, Significant), 7), 8);
    // Six digits are present though eight are allowed, so the step is one unit of the sixth.
    EXPECT_DOUBLE_EQ(Next(Numeric(8, Significant), 0.00123456), 0.00123457);
}

TEST(Formats, RefuseSettingsOutOfRange) {
    const auto numeric = Create<INumericFormat>(CLSID_NumericFormat);
    EXPECT_RESULT(numeric->put_RoundingValue(16), E_INVALIDARG);
    EXPECT_RESULT(numeric->put_RoundingValue(-1), E_INVALIDARG);
    EXPECT_RESULT(numeric->put_AlignmentWidth(-1), E_INVALIDARG);
    // The refused calls changed nothing; the value is still that of a new format.
    EXPECT_EQ(Get(numeric, &INumericFormat::get_RoundingValue), 6);
    EXPECT_RESULT(Create<IRateFormat>(CLSID_RateFormat)->put_RateFactor(0), E_INVALIDARG);
    EXPECT_RESULT(Create<IScientificNumberFormat>(CLSID_ScientificFormat)->put_DecimalPlaces(-1), E_INVALIDARG);
    EXPECT_RESULT(Create<IDirectionFormat>(CLSID_DirectionFormat)->put_DecimalPlaces(-1), E_INVALIDARG);
}

TEST(ScaledFormats, ConvertOnceInEachDirection) {
    const auto angle = Numeric(3, Significant, CLSID_AngleFormat);
    // This flag needs VARIANT_TRUE itself, which is -1: a plain 1 leaves the value in radians,
    // without a degree sign.
    Put(angle, &IAngleFormat::put_DisplayDegrees, 1);
    EXPECT_EQ(Text(angle, 1), "1");
    Put(angle, &IAngleFormat::put_DisplayDegrees, VARIANT_TRUE);
    EXPECT_EQ(Text(angle, 1), "57.3°");
    // The step is taken in the unit shown, a tenth of a degree, and then turned back into radians.
    EXPECT_EQ(Text(angle, Next(angle, 1)), "57.4°");
    EXPECT_DOUBLE_EQ(Value(angle, "90°"), std::numbers::pi / 2);
    Put(angle, &INumericFormat2::put_Suffix, u"E"_bstr);
    EXPECT_EQ(Text(angle, 1), "57.3 E°");
    // The null text keeps the degree sign but not the suffix.
    EXPECT_EQ(Text(angle, NAN), "<Null>°");
    Put(angle, &IAngleFormat::put_DisplayDegrees, VARIANT_FALSE);
    // Here too 1 does not count as true, so nothing is converted.
    Put(angle, &IAngleFormat::put_AngleInDegrees, 1);
    EXPECT_EQ(Text(angle, 1), "1 E");

    const auto percentage = Numeric(1, 0, CLSID_PercentageFormat);
    EXPECT_EQ(Text(percentage, 12.5), "12.5%");
    EXPECT_EQ(Text(percentage, NAN), "<Null>%");
    // Unlike the angle flags, this one accepts 1 as true: 0.125 shows as 12.5, and the step of 0.1
    // percent is 0.001 in the value.
    Put(percentage, &IPercentageFormat::put_AdjustPercentage, 1);
    EXPECT_EQ(Text(percentage, 0.125), "12.5%");
    EXPECT_EQ(Value(percentage, "12.5%"), 0.125);
    EXPECT_DOUBLE_EQ(Next(percentage, 0.125), 0.126);

    const auto rate = Numeric(2, Significant, CLSID_RateFormat);
    Put(rate, &IRateFormat::put_RateFactor, 60);
    Put(rate, &IRateFormat::put_RateString, u"/min"_bstr);
    EXPECT_EQ(Text(rate, 150), "2.5/min");
    EXPECT_EQ(Text(rate, NAN), "<Null>/min");
    EXPECT_EQ(Value(rate, "2.5/min"), 150);
    // 150 / 60 = 2.5 steps to 2.6, and 2.6 * 60 = 156.
    EXPECT_DOUBLE_EQ(Next(rate, 150), 156);
}

TEST(LatLonFormat, WritesAndReadsBack) {
    enum Style { Latitude = 1, Signed = 2, HideZeros = 4, DecimalMinutes = 8, RightToLeft = 16 };
    // Seconds that round to 60 carry into minutes and degrees, so 10.999999 gives 11°0'0", while
    // decimal minutes are cut: 59.997 shows as 59.99. Zero, 180 and the poles get no letter.
    // Hidden zeros are judged after rounding, so 0.4 seconds disappear. The minus of -0.5 must
    // show although the degrees are 0.
    const struct {
        double value;
        int style;
        const char* text;
        LONG decimals = 0;
        int options = 0;
    } cases[] = {
        {-73.9857, 0, "73°59'9\"W"},
        {0, 0, "0°0'0\""},
        {180, 0, "180°0'0\""},
        {90, Latitude, "90°0'0\""},
        {-45.25, Latitude, "45°15'0\"S"},
        {-0.5, Signed, "-0°30'0\""},
        {12, HideZeros, "12°E"},
        {12.5, HideZeros, "12°30'E"},
        {12.5 + 0.4 / 3600, HideZeros, "12°30'E"},
        {10.999999, 0, "11°0'0\"E"},
        {-0.999999, Signed, "-1°0'0\""},
        {10.1, 0, "10°6'0.00\"E", 2, Padded},
        {12.5, Signed, "+12°30'0\"", 0, Plus | Right},
        {-0.5, DecimalMinutes, "-0 30", 2},
        {12.99995, DecimalMinutes, "12 59.99", 2, Padded},
        {-12.5, RightToLeft, "W°12'30\"0"},
        {-12.5, RightToLeft | Signed | HideZeros, "°12'30-"},
        {1e10, 0, "10000000000°0'0\"E"},
    };
    for (const auto& c : cases) {
        const ScopedLocale locale("C", {.coordinatesRightToLeft = (c.style & RightToLeft) != 0});
        const auto format = Numeric(c.decimals, c.options, CLSID_LatLonFormat);
        // The masks pass 1 or 8 instead of VARIANT_TRUE, and these flags take any such nonzero
        // value as set.
        Put(format, &ILatLonFormat::put_IsLatitude, c.style & Latitude);
        Put(format, &ILatLonFormat::put_ShowDirections, !(c.style & Signed));
        Put(format, &ILatLonFormat::put_ShowZeroMinutes, !(c.style & HideZeros));
        Put(format, &ILatLonFormat::put_ShowZeroSeconds, !(c.style & HideZeros));
        Put(format, &ILatLonFormatAdmin::put_ShowDecimalMinutes, c.style & DecimalMinutes);
        EXPECT_EQ(Text(format, c.value), c.text);
        // Half a second is the most that rounding to whole seconds may lose; -73.9857 comes close,
        // with 8.52 seconds written as 9.
        EXPECT_NEAR(Value(format, c.text), c.value, 0.5 / 3600) << c.text;
    }
    const auto pole = Numeric(0, 0, CLSID_LatLonFormat);
    Put(pole, &ILatLonFormat::put_IsLatitude, VARIANT_TRUE);
    // With no letter at the poles, both give the same text, so -90 cannot be read back from it.
    EXPECT_EQ(Text(pole, -90), Text(pole, 90));
    const ScopedLocale rightToLeft("C", {.coordinatesRightToLeft = true});
    EXPECT_EQ(Value(Numeric(0, 0, CLSID_LatLonFormat), "12 30-"), -12.5);
}

TEST(LatLonFormat, SplitsWhatFits) {
    const auto format = Create<ILatLonFormat>(CLSID_LatLonFormat);
    LONG degrees = 0;
    LONG minutes = 0;
    double seconds = 1;
    EXPECT_OK(format->GetDMS(-10.5, &degrees, &minutes, &seconds));
    // The degrees alone carry the sign.
    EXPECT_EQ(std::tuple(degrees, minutes, seconds), std::tuple(-10, 30, 0.0));
    EXPECT_OK(format->GetDMS(10.1, &degrees, &minutes, &seconds));
    // Nothing is rounded here: the double 10.1 lies a little under its decimal value after 10 is
    // taken off, so the split gives 5 minutes and almost 60 seconds rather than 6 minutes.
    EXPECT_EQ(std::tuple(degrees, minutes), std::tuple(10, 5));
    EXPECT_GT(seconds, 59.99);
    // 3e9 is beyond a 32-bit LONG, so the degrees could not hold it.
    for (const double value : {3e9, double(NAN)})
        EXPECT_RESULT(format->GetDMS(value, &degrees, &minutes, &seconds), E_INVALIDARG);
}

}  // namespace
}  // namespace vemo::test
