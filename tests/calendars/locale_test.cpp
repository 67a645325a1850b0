/*
 * Checks locale data and the conversions of numbers and dates that depend on it. The Locale tests
 * look locales up by name or identifier and read their layouts and names. The Coercion tests send
 * values through VariantChangeTypeEx by way of Changed, DateText and DateOf. The user's locale
 * comes from LC_ALL or an override, and both are state of the whole process rather than of one
 * test.
 */
#include "platform/nls/installed_locales.h"
#include "platform/nls/picture.h"
#include "platform/nls/product_locale.h"
#include "support/faults.h"
#include "support/testing.h"

namespace vemo::test {
namespace {

constexpr LCID kGerman = 0x0407;

TEST(Locale, IsFoundByNameAndIdentifierOrNotAtAll) {
    for (const auto& [name, id] :
         {std::pair{u"de-CH", 0x0807u}, {u"zh-TW", 0x0404u}, {u"fr", 0x0Cu}, {u"chr-US", 0x045Cu}, {u"", 0x7Fu}}) {
        // Names are found in any letter case, but Name() gives back the usual spelling.
        EXPECT_EQ(Locale::Find(MakeUpper(name))->Id(), id);
        ASSERT_TRUE(Locale::Find(id)) << id;
        EXPECT_EQ(Locale::Find(id)->Name(), name);
    }
    // These locales exist but have no identifier of their own, so they share one, which cannot
    // lead back to the name.
    for (const auto* name : {u"en-DK", u"kw", u"en-US-POSIX"})
        EXPECT_EQ(Locale::Find(name)->Id(), LOCALE_CUSTOM_UNSPECIFIED) << ToUtf8(name);
    for (const auto* name : {u"xx-YY", u"de-XX", u"en-US@calendar=hebrew", u"root"}) EXPECT_FALSE(Locale::Find(name));
    for (const LCID id : {0x03FFu, 0xF809u, 0xFFFFFFFFu}) EXPECT_FALSE(Locale::Find(id)) << id;
}

TEST(Locale, TheUsersComesFromTheEnvironment) {
    // The encoding and the modifier after @ are ignored. A locale that is not known, and the plain
    // C one, fall back to en-US.
    const std::tuple<const char*, StringView, bool> cases[] = {
        {"de_DE.UTF-8@euro", u"de-DE", false}, {"he_IL", u"he-IL", true}, {"en_DK.UTF-8", u"en-DK", false},
        {"tlh_QO", u"en-US", false},           {"C", u"en-US", false},
    };
    for (const auto& [setting, name, rightToLeft] : cases) {
        setenv("LC_ALL", setting, 1);
        EXPECT_EQ(Locale::Find(VEMOLocale::GetLocale())->Name(), name);
        EXPECT_EQ(VEMOLocale::IsRightToLeft(), rightToLeft);
    }
    VEMOLocale::Override({Locale::Find(u"de-AT")});
    // The identifier of de-AT is 0x0C07: the low ten bits give language 7 and the bits above them
    // give 3.
    EXPECT_EQ(std::pair(VEMOLocale::GetLangID(), VEMOLocale::GetCountryID()), std::pair(WORD{7}, WORD{3}));
    EXPECT_EQ(VEMOLocale::GetUILocale(), LOCALE_ENGLISH_US);
    // The override alone does not move the runtime's decimal point; that waits for SetLocale.
    EXPECT_EQ(VEMOLocale::RuntimeDecimalPoint(), u'.');
    VEMOLocale::SetLocale();
    EXPECT_EQ(VEMOLocale::RuntimeDecimalPoint(), u',');
    // An empty override goes in last so that de-AT does not stay in force for later tests.
    VEMOLocale::Override({});
}

TEST(Locale, NumberAndCurrencyLayouts) {
    EXPECT_EQ(Locale::Find(u"en-US")->Currency().negativePrefix, u"-$");
    EXPECT_EQ(Locale::Find(u"de-DE")->Currency().positiveSuffix, u"\u00A0€");
    EXPECT_EQ(Locale::Find(u"ja-JP")->Currency().fractionDigits, 0);
    EXPECT_EQ(Locale::Find(u"hi-IN")->Numbers().otherGroupSize, 2);
    EXPECT_EQ(Locale::Find(u"fa-IR")->Numbers().decimal, u".");
    EXPECT_EQ(Locale::Find(u"fa-IR")->Numbers().negativeSign, u"-");
}

TEST(Locale, Pictures) {
    // The fields are in SYSTEMTIME order, so the third is the weekday, 5 for Friday, and the
    // fourth the day. Hour 0 shows as 12 on the 12-hour clock, and two quotes inside a quoted part
    // stand for one.
    EXPECT_EQ(FormatByPicture(Locale::User(), {2005, 3, 5, 4, 0, 7, 9, 0}, u"ddd d MMM y, hh 'o''clock' t"),
              u"Fri 4 Mar 5, 12 o'clock A");
}

TEST(Locale, InstalledOnesAreDescribed) {
    // The localized names below are French because the user's locale is; the native and English
    // ones do not depend on it.
    setenv("LC_ALL", "fr_FR", 1);
    const auto swiss = std::ranges::find(InstalledLocales(), 0x0807, &InstalledLocale::id);
    ASSERT_NE(swiss, InstalledLocales().end());
    const auto& [language, country] = std::tie(swiss->language, swiss->country);
    EXPECT_EQ(language.localized + language.native + language.english + language.iso, u"allemandDeutschGermande");
    EXPECT_EQ(country.localized + country.iso + country.abbreviation, u"SuisseCHCHE");
    EXPECT_EQ(swiss->ansiCodePage, u"1252");
    EXPECT_GT(InstalledLocales().size(), 200);
    for (const InstalledLocale& locale : InstalledLocales()) EXPECT_FALSE(locale.country.iso.empty()) << locale.id;
}

// Gives nothing if the conversion is refused, so callers can tell a refusal from a value.
std::optional<Variant> Changed(const VARIANT& source, LCID locale, VARTYPE type) {
    Variant target;
    if (FAILED(VariantChangeTypeEx(&target, &source, locale, 0, type))) return std::nullopt;
    return target;
}

String DateText(DATE date, LCID locale) {
    VARIANT source{};
    source.vt = VT_DATE;
    source.date = date;
    const auto text = Changed(source, locale, VT_BSTR);
    return text ? String(View(text->bstrVal)) : u"(none)";
}

std::optional<DATE> DateOf(StringView text, LCID locale) {
    const auto date = Changed(Variant(text), locale, VT_DATE);
    return date ? std::optional(date->date) : std::nullopt;
}

TEST(Coercion, NumbersHaveTheLocalesSeparators) {
    EXPECT_EQ(Changed(Variant(u"1.234,5"), kGerman, VT_R8).value().dblVal, 1234.5);
    setenv("LC_ALL", "de_DE", 1);
    EXPECT_EQ(View(Changed(Variant(2.5), LOCALE_USER_DEFAULT, VT_BSTR).value().bstrVal), u"2,5");
    EXPECT_EQ(View(Changed(Variant(2.5), LOCALE_ENGLISH_US, VT_BSTR).value().bstrVal), u"2.5");
}

TEST(Coercion, DatesGoToTextAndBackInEveryLocale) {
    // Day 45293 is 2024-01-02 and .75 is 18:00. A whole number is written without a time and day 0
    // without a date, while 3e6 lies past the year 9999 and is refused.
    EXPECT_EQ(DateText(45293.75, LOCALE_ENGLISH_US), u"1/2/2024 6:00:00 PM");
    EXPECT_EQ(DateText(45293, kGerman), u"02.01.2024");
    EXPECT_EQ(DateText(0.75, kGerman), u"18:00:00");
    EXPECT_EQ(DateText(3e6, kGerman), u"(none)");
    for (const InstalledLocale& locale : InstalledLocales()) {
        // The fractions are exact in binary and are whole minutes, so equality can be strict. For
        // negative dates the fraction still counts forward from midnight: -1.25 is 06:00 on the
        // day before day 0.
        for (const DATE date : {45293.75, 45293.0, 0.03125, -1.25})
            EXPECT_EQ(DateOf(DateText(date, locale.id), locale.id), date)
                << ToUtf8(locale.name + u' ' + DateText(date, locale.id));
    }
}

TEST(Coercion, ReadsOtherFormsOfDates) {
    // Dates without a year, such as "2. Jan", take the current one, so the clock is held in 2024.
    const ScopedClock clock(std::chrono::sys_days(std::chrono::year(2024) / 6 / 1));
    for (const auto* text : {u"2024-01-02", u"2.1.24", u"Dienstag, 2. Januar 2024", u"jan 2, 2024", u"2. Jan", u"2.1."})
        EXPECT_EQ(DateOf(text, kGerman), 45293) << ToUtf8(text);
    EXPECT_EQ(DateOf(u"2024-01-02T18:00:00", LOCALE_ENGLISH_US), 45293.75);
    // 13 cannot be a month, so the day and month swap and the text means January 13.
    EXPECT_EQ(DateOf(u"13/1/2024 6 pm", LOCALE_ENGLISH_US), 45304.75);
    EXPECT_EQ(DateOf(u"January 2024", LOCALE_ENGLISH_US), 45292);
    for (const auto* text : {u"", u"45293", u"2/30/2024", u"2024-13-01", u"24:00", u"2024-01-02T10:30-05",
                             u"1/2/2024 soon", u"1 2 3 4 5 6 7"})
        EXPECT_EQ(DateOf(text, LOCALE_ENGLISH_US), std::nullopt) << ToUtf8(text);
}

}  // namespace
}  // namespace vemo::test
