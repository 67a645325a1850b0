/*
 * Checks how a scale format turns a scale such as 24000 into text and back, and how a unit
 * converter scales and names lengths. The scale tests build a new object through `With` for a
 * settings text, so one case does not change the object of the next. A new object also starts from
 * what the registry holds, so the registry tests have to save or write there before they create
 * the object they look at.
 */
#include <filesystem>

#include "formatting.h"
#include "platform/registry/reg_key.h"

namespace vemo::test {
namespace {

using Scales = ComPtr<IScaleFormat>;

Scales With(std::string_view settings) {
    auto format = Create<IScaleFormat>(CLSID_ScaleFormat);
    Put(format, &IScaleFormatAdmin::put_SettingsString, Wide(settings));
    return format;
}

std::string Written(const Scales& format, double scale) {
    return ToUtf8(Get(format, &IScaleFormat::ScaleToString, scale));
}
double Read(const Scales& format, std::string_view text) {
    return Get(format, &IScaleFormat::StringToScale, Wide(text));
}
std::string Settings(const Scales& format) { return ToUtf8(Get(format, &IScaleFormatAdmin::get_SettingsString)); }

TEST(ScaleFormat, WritesEachFormat) {
    // Decimals appear below the threshold `dpt`: 12.25 stays whole under the default of 100 but
    // becomes 12 with `dpt=10`. Verbal scales convert units: 2 inches times 24000 is 48,000
    // inches, or 4,000 feet. In the last case an unknown tag format and a verbal tag without units
    // write nothing, while a tag that is not closed is copied as plain text.
    const std::tuple<const char*, double, const char*> cases[] = {
        {"", 24000.4, "1:24,000"},
        {"", 12.25, "1:12.25"},
        {"dpt=10", 12.25, "1:12"},
        {"rev=true", 24000, "24,000:1"},
        {"autorev=true", 0.5, "2:1"},
        {"autorev=true", 0, "1:0"},
        {"format=1", 63360, "1 inch = 1 mile"},
        {"format=1, puv=2, mu=3, cap=true", 24000, "2 Inches = 4,000 Feet"},
        {"format=1, pu=8, mu=10, abbr=true", 25000, "1 cm = 0.25 km"},
        {"format=1, mu=3, rev=true", 24000, "feet 2,000 = inch 1"},
        {"format=2, cf=Scale <SCL format=0>", 24000, "Scale 24,000"},
        {"format=2, cf=<SCL Format = 1, puv=2, pu=cm, mu=Meters> m", 24000, "480 m"},
        {"format=2, cf=<SCL format=1, mu=feet>", 24000, "2,000"},
        {"format=2, cf=a<SCL format=7>b<SCL format=1>c<SCL format=0", 1, "abc<SCL format=0"},
    };
    for (const auto& [settings, scale, text] : cases) EXPECT_EQ(Written(With(settings), scale), text);
    BString text;
    EXPECT_RESULT(With("format=3")->ScaleToString(1, text.put()), E_FAIL);
}

TEST(ScaleFormat, ReadsRatiosAndVerbalScales) {
    // A number on the page side divides: 2:48000 is 24000. When both sides name a unit, the ground
    // side may come first, so 2 km = 4cm is 200,000 cm over 4, or 50000. A side without a unit
    // takes it from verbal settings: 1 = 2 mi with inches on the page is 2 times 63360.
    const struct {
        const char* text;
        double scale;
        const char* settings = "";
    } cases[] = {
        {"1 : 24,000", 24000},
        {"12,000", 12000},
        {"1 = 24000", 24000},
        {"1.5", 1.5},
        {"2:48000", 24000},
        {"2 = 48000", 24000},
        {"48000:2", 24000, "rev=true"},
        {"24,000:1", 24000, "rev=true"},
        {"One inch equals 2,000 feet", 24000},
        {"2 km = 4cm", 50000},
        {"1 in. = 1 mi.", 63360},
        {"1 ft = 2 yards", 6},
        {"1 = 2 mi", 126720, "format=1"},
        {"1 cm = 2", 200, "format=1, mu=9"},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Read(With(c.settings), c.text), c.scale) << c.text;
    for (const char* text : {"", "  ", "one", "scale", "0 in = 5 mi", "1 inch = 5", "2:4x"}) {
        // Starts at 1 so that the check for 0 proves the failing call wrote its result.
        double scale = 1;
        EXPECT_RESULT(With("")->StringToScale(Wide(text), &scale), E_INVALIDARG) << text;
        EXPECT_EQ(scale, 0);
    }
}

TEST(ScaleFormat, ReadsBackWhatItWritesInOtherLocales) {
    for (const char* name : {"C", "de_DE", "fr_FR", "he_IL"}) {
        const ScopedLocale locale(name);
        // The number is picked to expose separators. With `pu=7, mu=9` it is 2315 m to the
        // millimetre, which German groups as 2.315, and reading that point as a decimal would give
        // 2315. With `pu=8, mu=6` it is 23,150 m over 1852, or 12.5 nautical miles, which needs a
        // decimal sign.
        for (const char* settings : {"", "rev=true", "format=1, mu=9, pu=7", "format=1, pu=8, mu=6, rev=true"})
            EXPECT_EQ(Read(With(settings), Written(With(settings), 2'315'000)), 2'315'000) << name << " " << settings;
    }
    // In Hebrew a reversed verbal scale keeps its word order and gets the Unicode left-to-right
    // override in front.
    const ScopedLocale hebrew("he_IL");
    EXPECT_EQ(Get(With("format=1, rev=true"), &IScaleFormat::ScaleToString, 63360),
              char16_t{0x202D} + String(u"1 inch = 1 mile"));
}

TEST(ScaleFormat, KeepsItsSettingsAsTextsAndInTheRegistry) {
    // A value that is not a boolean, a key without a value and a decimal count out of range are
    // skipped, and the defaults stay.
    EXPECT_EQ(Settings(With("rev=yes, sep, dp=16")),
              "format=0, sep=:, rev=false, autorev=false, dpt=100, dp=2, ts=true");
    const std::string tail = "cap=true, abbr=false, rev=false, autorev=true, dpt=0.500000, dp=3, ts=false";
    // These values hold the characters that also separate settings: an equals sign between spaces,
    // and commas inside a tag. The 300 letters check that long text is not cut.
    const std::string heads[] = {"format=1, puv=2.500000, pu=8, equals= = , mu=10, ",
                                 "format=2, cf=" + std::string(300, 'x') + ", ",
                                 "format=2, cf=<SCL format=1, puv=1, pu=inches, mu=feet>, "};
    for (const std::string& head : heads) EXPECT_EQ(Settings(With(head + tail)), head + tail);

    const auto format = With(heads[2] + tail);
    EXPECT_EQ(Get(format, &IScaleFormat::get_PageUnits), vemoInches);
    const auto numbers = u"option=1, value=3, align=0, width=7, sep=false, zeroPad=true, showPlus=true, "_bstr;
    Put(format, &IScaleFormatAdmin::put_NumberFormatString, numbers);
    ASSERT_OK(format->SaveToRegistry());
    EXPECT_EQ(Settings(With("")), heads[2] + tail);
    EXPECT_EQ(Get(With(""), &IScaleFormatAdmin::get_NumberFormatString), View(numbers));
}

TEST(ScaleFormat, KeepsItsAutomaticReverseOutOfItsStoredForm) {
    const auto enlarging = With("autorev=true");
    EXPECT_EQ(Written(enlarging, 0.5), "2:1");
    // The clone is built from the stored form, which lacks the automatic reverse, so 0.5 is no
    // longer turned into 2:1.
    const auto clone = As<IScaleFormat>(Get(As<IClone>(enlarging), &IClone::Clone));
    EXPECT_EQ(Written(clone, 0.5), "1:0.5");
}

TEST(ScaleFormat, TakesTheRegistryAsPreferences) {
    const RegKey key = RegKey::Create(HKEY_CURRENT_USER, u"Software\\Vemo\\Morvane\\Settings");
    ASSERT_TRUE(key.WriteString(u"Scale Format", u"format=0, sep=:, dp=4, ts=false"));
    // The number format has the last word on decimals and grouping: its `value=1, sep=true`
    // replaces `dp=4, ts=false` from the line before.
    ASSERT_TRUE(key.WriteString(u"Scale Number Format", u"value=1, sep=true"));
    EXPECT_EQ(Settings(With("")), "format=0, sep=:, rev=false, autorev=false, dpt=100, dp=1, ts=true");

    // A plain file takes the place of the directory, so nothing can be created below it. Saving is
    // still expected to report success.
    std::filesystem::remove_all(ScratchPath("home"));
    WriteFile(ScratchPath("home"), "");
    EXPECT_OK(With("rev=true")->SaveToRegistry());
}

TEST(ScaleFormat, CopiesItsNumberFormatInAndOut) {
    const auto format = With("");
    const auto given = Numeric(1);
    ASSERT_OK(format->putref_NumberFormat(given.get()));
    // Neither the object passed in nor the one handed out is shared with the format. If either
    // were, 2.125 would show three decimals below instead of 2.1.
    Put(given, &INumericFormat::put_RoundingValue, 3);
    Put(Get(format, &IScaleFormat::get_NumberFormat), &INumericFormat::put_RoundingValue, 3);
    EXPECT_EQ(Written(format, 1000.5), "1:1001");
    EXPECT_EQ(Written(format, 2.125), "1:2.1");
    ASSERT_OK(format->putref_NumberFormat(nullptr));
    EXPECT_EQ(Written(format, 2.125), "1:2");
    // Setting the format again, even to the same value, brings back a standard number format after
    // null was passed, hence two decimals.
    ASSERT_OK(format->put_Format(vemoScaleAbsolute));
    EXPECT_EQ(Written(format, 2.125), "1:2.13");

    ASSERT_OK(format->putref_NumberFormat(Create<INumberFormat>(CLSID_FractionFormat).get()));
    // A number format of another class survives this call, unlike the null above, and writes its
    // fraction even above the threshold of 100.
    ASSERT_OK(format->put_Format(vemoScaleAbsolute));
    EXPECT_EQ(Written(format, 200.5), "1:200 1/2");
    EXPECT_EQ(Get(format, &IScaleFormatAdmin::get_NumberFormatString), u"");
}

TEST(UnitConverter, ConvertsAndNamesLengths) {
    const auto converter = Create<IUnitConverter>(CLSID_UnitConverter);
    // The position is the unit code that `pu` and `mu` use in the settings texts: 3 is 0.3048 m,
    // so `mu=3` writes feet.
    const double meters[] = {1, 0.0254, 0.0254 / 72, 0.3048, 0.9144, 1609.344, 1852, 0.001, 0.01, 1, 1000, 1};
    for (LONG code = 0; code < std::ssize(meters); ++code)
        EXPECT_DOUBLE_EQ(Get(converter, &IUnitConverter::ConvertUnits, 1, vemoUnits{code}, vemoMeters), meters[code]);
    EXPECT_EQ(Get(converter, &IUnitConverter::UnitsAsString, vemoNauticalMiles, vemoCaseCapitalized, VARIANT_TRUE),
              u"Nautical miles");
    EXPECT_EQ(Get(converter, &IUnitConverter::UnitsAsString, vemoFeet, vemoCaseUpper, VARIANT_FALSE), u"FOOT");
    EXPECT_EQ(Get(converter, &IUnitConverter::UnitsAsString, vemoUnits{99}, vemoCaseLower, VARIANT_FALSE),
              u"unknown units");
    EXPECT_RESULT(converter->ConvertUnits(1, vemoFeet, vemoMeters, nullptr), E_FAIL);
    EXPECT_RESULT(converter->UnitsAsString(vemoFeet, vemoCaseUpper, VARIANT_FALSE, nullptr), E_FAIL);
}

}  // namespace
}  // namespace vemo::test
