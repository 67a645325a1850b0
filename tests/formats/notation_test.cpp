/*
 * Checks the currency, custom picture, fraction and scientific formats, and the object that
 * reports and applies the product's locale. Most tests set a format up, compare its text for a
 * table of values, then read a text back or ask for the next value, whose step depends on the
 * settings. Two locales matter here, the user's and the product's, and a scoped object sets both
 * for the length of a test.
 */
#include "formatting.h"

namespace vemo::test {
namespace {

TEST(CurrencyFormat, WritesInTheUsersLocaleAndReadsInTheProducts) {
    const auto format = Create<INumberFormat>(CLSID_CurrencyFormat);
    EXPECT_EQ(Text(format, -1234.5), "-$1,234.50");
    EXPECT_DOUBLE_EQ(Next(format, 10), 10.01);
    BString text;
    for (const double value : {1e200, double(NAN)}) EXPECT_RESULT(format->ValueToString(value, text.put()), E_FAIL);

    // The two locales now disagree: writing keeps the user's point, while reading expects the
    // product's comma. The step follows the product too, whose currency has no decimals, so 10
    // goes to 11 and not to 10.01.
    const ScopedLocale locale("C", {.product = Locale::Find(u"es-CL")});
    EXPECT_EQ(Text(format, 2.5), "$2.50");
    EXPECT_EQ(Value(format, "$2,50"), 2.5);
    EXPECT_EQ(Next(format, 10), 11);
}

TEST(CustomNumberFormat, FillsItsPicture) {
    const auto format = Create<INumberFormat>(CLSID_CustomNumberFormat);
    // A comma stands at its place in the picture and does not repeat, so -1234567 in "#,###" gives
    // -1234,567; it vanishes when no digit comes before it, unless a 0 asks for one. The sign goes
    // straight before the digits, after any leading text. A point in the picture stays even with
    // no decimals behind it, as in "2.".
    const struct {
        const char* picture;
        double value;
        const char* text;
    } cases[] = {
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 0.1, "0.10"},
        {"#,##0.00", -123, "-123.00"},
        {"0,000", 5, "0,005"},
        {"#,###", -1234567, "-1234,567"},
        {"0000", -42, "-0042"},
        {"0000", 2.996, "0003"},
        {"0", 2.6, "2"},
        {"0.##", 2, "2."},
        {"#.#", 0.5, "0.5"},
        {"0.0 m", 2.26, "2.2 m"},
        {",$##0,", -5, ",$-5,"},
        {"", 1234.5, "1234.500000000000000"},
        {".", 12, "12."},
        {"0", NAN, "<Null>"},
    };
    for (const auto& c : cases) {
        Put(format, &ICustomNumberFormat::put_FormatString, Wide(c.picture));
        EXPECT_EQ(Text(format, c.value), c.text) << c.picture;
    }
    Put(format, &ICustomNumberFormat::put_FormatString, u"0.0# m"_bstr);
    // The step is one unit of the last decimal place in the picture, and an optional # counts as a
    // place.
    EXPECT_DOUBLE_EQ(Next(format, 1), 1.01);
}

TEST(TalvikLocale, ReportsAndAppliesTheProductsLocale) {
    // Three different locales, so that each getter shows which one it reads: the locale number is
    // that of de-DE, while the interface language and its direction come from he-IL.
    const ScopedLocale locale("de_CH", {.product = Locale::Find(u"de-DE"), .userInterface = Locale::Find(u"he-IL")});
    const auto product = Create<ITalvikLocale>(CLSID_TalvikLocale);
    EXPECT_EQ(Get(product, &ITalvikLocale::get_Locale), 0x407);
    EXPECT_EQ(Get(product, &ITalvikLocale::get_CountryID), 1);
    EXPECT_EQ(Get(product, &ITalvikLocale::get_UILangID), 0x0D);
    EXPECT_EQ(Get(product, &ITalvikLocale::get_IsRightToLeft), VARIANT_FALSE);
    EXPECT_EQ(Get(product, &ITalvikLocale::get_IsRightToLeftUI), VARIANT_TRUE);

    const auto scientific = Create<INumberFormat>(CLSID_ScientificFormat);
    EXPECT_EQ(Text(scientific, 1234.5), "1.234500e+03");
    // The format made before this call follows it as well: its point turns into the German comma,
    // for writing and for reading.
    ASSERT_OK(product->SetLocale());
    EXPECT_EQ(Text(scientific, 1234.5), "1,234500e+03");
    EXPECT_EQ(Value(scientific, "1,2345e+03"), 1234.5);
    const auto custom = Create<INumberFormat>(CLSID_CustomNumberFormat);
    // Once the locale is applied, pictures are read by its separators too: here the point groups
    // and the comma starts the decimals.
    Put(custom, &ICustomNumberFormat::put_FormatString, u"#.##0,00"_bstr);
    EXPECT_EQ(Text(custom, 12.5), "12,50");
}

// `denominator` depends on the option: for the closest fraction it is the number of digits
// allowed, so 3 permits 106/859; for a fixed one it is the denominator itself.
Formatter Fractions(LONG denominator, vemoFractionOption option = vemoFractionClosest) {
    auto format = Create<INumberFormat>(CLSID_FractionFormat);
    Put(format, &IFractionFormat::put_FractionOption, option);
    Put(format, &IFractionFormat::put_Denominator, denominator);
    return format;
}

TEST(FractionFormat, WritesReadsAndSteps) {
    const auto closest = Fractions(1);
    const auto eighths = Fractions(8, vemoFractionFixedDenominator);
    // Fixed fractions are neither reduced nor carried: 0.3 * 8 = 2.4 gives 2/8, and 0.99 * 8 =
    // 7.92 gives 8/8 beside an unchanged 2. A value that rounds to zero loses its minus.
    const std::tuple<Formatter, double, const char*> cases[] = {
        {closest, -2.5, "-2 1/2"},
        {closest, -0.333, "-1/3"},
        {closest, 0, "0"},
        {closest, 2.001, "2"},
        {closest, 2.999, "3"},
        {closest, -0.001, "0"},
        {closest, 1e10 + 0.5, "10000000000 1/2"},
        {Fractions(3), 0.1234, "106/859"},
        {eighths, 2.3, "2 2/8"},
        {eighths, -2.5, "-2 4/8"},
        {eighths, 2.99, "2 8/8"},
        {eighths, -0.01, "0"},
    };
    for (const auto& [format, value, text] : cases) {
        EXPECT_EQ(Text(format, value), text);
        // The loosest text is 2 2/8 for 2.3, which is off by 0.05.
        EXPECT_NEAR(Value(format, text), value, 0.06) << text;
    }
    // A zero denominator drops the fraction, and as a fixed denominator it makes the step a whole
    // 1.
    EXPECT_EQ(Value(closest, "7 1/0"), 7);
    EXPECT_EQ(Next(closest, 2.5), 3);
    EXPECT_EQ(Next(closest, 3), 4);
    EXPECT_EQ(Next(eighths, 2.5), 2.625);
    EXPECT_EQ(Next(Fractions(0, vemoFractionFixedDenominator), 2.5), 3.5);
}

TEST(FractionFormat, FindsWhatTryingEveryFractionFinds) {
    const auto format = Fractions(2);
    // The range stays clear of both ends, where a whole number would be closest: 0 is nearer than
    // 1/99 below 1/198, which is i = 20.
    for (int i = 30; i <= 3930; ++i) {
        const double value = i / 3960.0;
        std::string expected;
        double best = 1;
        for (int q = 2; q < 100; ++q) {
            for (int p = 1; p < q; ++p) {
                const double error = std::abs(value - double(p) / q);
                // Strictly less, so the first of equal fractions wins: 1/2 is kept when 2/4 comes
                // along, which gives lowest terms.
                if (error < best)
                    std::tie(best, expected) = std::pair(error, std::to_string(p) + "/" + std::to_string(q));
            }
        }
        ASSERT_EQ(Text(format, value), expected) << i;
    }
}

TEST(ScientificFormat, WritesAndSteps) {
    const auto format = Create<INumberFormat>(CLSID_ScientificFormat);
    EXPECT_EQ(Text(format, 0.00012), "1.200000e-04");
    // Six decimals at exponent 3 make a step of 0.000001 * 1000 = 0.001.
    EXPECT_DOUBLE_EQ(Next(format, 1234.5), 1234.501);
    const std::pair<double, const char*> cases[] = {{-1234.5, "-1e+003"}, {1460, "1e+003"},  {9.6e3, "10e+003"},
                                                    {9.96e3, "1e+004"},   {0.025, "3e-002"}, {0, "0e+000"}};
    // Zero places and, read as a signed number, -1, which the setter refuses but a stored form can
    // hold. Both write no decimals and a three-digit exponent. 9.6e3 shows a mantissa of 10, while
    // 9.96e3 moves on to the next exponent.
    for (const char* places : {"00 00 00 00", "FF FF FF FF"}) {
        ASSERT_OK(LoadBytes(format.get(), FromHex(std::string("02 00 ") + places)));
        for (const auto& [value, text] : cases) EXPECT_EQ(Text(format, value), text);
        EXPECT_EQ(Next(format, 1234.5), 2234.5);
        BString text;
        EXPECT_RESULT(format->ValueToString(INFINITY, text.put()), E_INVALIDARG);
    }
}

}  // namespace
}  // namespace vemo::test
