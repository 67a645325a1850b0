/*
 * Opens ICU formats, symbols and calendars by locale name and turns what they hold into our
 * pictures and layouts. Date and number texts are read through ReadText, which checks the status,
 * and then cleaned by Plain; patterns go on through ToPicture. Nothing is kept between calls, and
 * the ICU objects are closed when their owners leave scope, also when Require throws. Locale names
 * must come without keywords, since several functions append their own "@" part.
 */
#include "platform/nls/icu_data.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>

#include <functional>
#include <stdexcept>

namespace vemo::icu_data {
namespace {

struct IcuCalendar {
    CALID id;
    std::string_view type;
    int oldestEra;  ///< The range of ICU's eras that our calendar has.
    int newestEra;
};

// The order matters: DefaultCalendar searches by type and takes the first hit, so "gregorian"
// gives CAL_GREGORIAN and not CAL_GREGORIAN_US or CAL_KOREA. ReadDateTexts searches by identifier,
// which must stay unique.
constexpr IcuCalendar kCalendars[] = {
    {CAL_GREGORIAN, "gregorian", 1, 1}, {CAL_GREGORIAN_US, "gregorian", 1, 1},
    {CAL_JAPAN, "japanese", 232, 236},  {CAL_TAIWAN, "roc", 1, 1},
    {CAL_KOREA, "gregorian", 1, 1},     {CAL_HIJRI, "islamic", 0, 0},
    {CAL_THAI, "buddhist", 0, 0},       {CAL_HEBREW, "hebrew", 0, 0},
    {CAL_PERSIAN, "persian", 0, 0},     {CAL_UMALQURA, "islamic-umalqura", 0, 0},
};

/// ICU lists Adar I, Adar and, at the very end, Adar II.
constexpr int kHebrewMonthOrder[] = {0, 1, 2, 3, 4, 6, 13, 7, 8, 9, 10, 11, 12};

/// A text without direction marks, with an ASCII minus, and with `narrowSpace` for the narrow no-break space.
String Plain(StringView text, char16_t narrowSpace) {
    String plain;
    for (const char16_t c : text) {
        if (c == u'\u200E' || c == u'\u200F' || c == u'\u061C') continue;
        plain += c == u'\u202F' ? narrowSpace : c == u'\u2212' ? u'-' : c;
    }
    return plain;
}

// Dates get an ordinary space for the narrow one, so "h:mm a" with a narrow space before the "a"
// ends as "h:mm tt" with a plain one.
template <class Read>
String ReadDateText(Read read) {
    return Plain(ReadText<char16_t>(read), u' ');
}

// Numbers keep a space that does not break, so a narrow group separator becomes U+00A0 and the
// digits stay on one line.
template <class Read>
String ReadNumberText(Read read) {
    return Plain(ReadText<char16_t>(read), u'\u00A0');
}

/// What stands in a picture for a run of one letter of an ICU pattern.
String PictureToken(char16_t letter, std::size_t count) {
    // The count matters only for some letters: "y" and "yy" both give "yyyy", "LLLLL" is cut to
    // "MMMM", and "EEE" gives "ddd". Letters without a case, such as "d" or "m", pass through at
    // their own length.
    switch (letter) {
        case u'y':
        case u'Y': return u"yyyy";  // Some locales have the year of the week where they mean the year.
        case u'G': return u"gg";
        case u'M':
        case u'L': return String(std::min<std::size_t>(count, 4), u'M');
        case u'E':
        case u'c': return count == 4 ? u"dddd" : u"ddd";
        case u'a':
        case u'b':
        case u'B': return u"tt";
        case u'K': return String(count, u'h');
        case u'k': return String(count, u'H');
        default: return String(count, letter);
    }
}

String ToPicture(StringView pattern) {
    String picture;
    for (bool quoted = false; !pattern.empty();) {
        const char16_t c = pattern.front();
        // A run that reaches the end makes the search return npos, which min turns into the length
        // that is left.
        const std::size_t count = std::min(pattern.find_first_not_of(c), pattern.size());
        // An even run of quotes stands for literal quotes and leaves the state as it was; an odd
        // one opens or closes a quoted part. The quotes themselves are copied, so "d 'de' MMMM"
        // comes out unchanged, its "d" and "e" untouched.
        if (c == u'\'' && count % 2 != 0) quoted = !quoted;
        picture += quoted || !IsAsciiLetter(c) ? String(count, c) : PictureToken(c, count);
        pattern.remove_prefix(count);
    }
    return picture;
}

// Owns one ICU date format. The calendar keyword in the locale's name decides whose months, days
// and eras Symbol returns.
class DateSource {
public:
    // The time style comes before the date style, as in udat_open. UDAT_NONE for one of them
    // leaves a picture of the other alone.
    DateSource(const std::string& locale, UDateFormatStyle time, UDateFormatStyle date) {
        UErrorCode status = U_ZERO_ERROR;
        m_format.adoptInstead(udat_open(time, date, locale.c_str(), u"UTC", -1, nullptr, 0, &status));
        Require(status);
    }

    // The bound arguments leave just the buffer, room and status that ReadText passes. False asks
    // for the pattern in ICU's standard letters, the ones PictureToken knows.
    String Picture() const { return ToPicture(ReadDateText(std::bind_front(udat_toPattern, Format(), false))); }

    String Symbol(UDateFormatSymbolType type, int index) const {
        return ReadDateText(std::bind_front(udat_getSymbols, Format(), type, index));
    }

    std::vector<String> Months(UDateFormatSymbolType type, CALID calendar) const {
        std::vector<String> names(calendar == CAL_HEBREW ? std::size(kHebrewMonthOrder) : 12);
        // For the Hebrew calendar, position 5 reads ICU's month 6 (Adar) and position 6 reads 13
        // (Adar II); ICU's month 5, Adar I, is left out.
        for (int i = 0; i < std::ssize(names); ++i)
            names[i] = Symbol(type, calendar == CAL_HEBREW ? kHebrewMonthOrder[i] : i);
        return names;
    }

    std::vector<String> Days(UDateFormatSymbolType type) const {
        std::vector<String> names;
        // ICU counts weekdays from 1 for Sunday, and its symbol 0 is an empty filler, so the loop
        // must not start at 0.
        for (int day = UCAL_SUNDAY; day <= UCAL_SATURDAY; ++day) names.push_back(Symbol(type, day));
        return names;
    }

private:
    const UDateFormat* Format() const { return m_format.getAlias(); }

    icu::LocalUDateFormatPointer m_format;
};

// The skeleton "yMMMM" names only the fields; ICU picks their order and the words between them.
// English gets "MMMM y", which becomes "MMMM yyyy".
String YearMonthPicture(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUDateTimePatternGeneratorPointer generator(udatpg_open(locale.c_str(), &status));
    Require(status);
    return ToPicture(ReadDateText(std::bind_front(udatpg_getBestPattern, generator.getAlias(), u"yMMMM", -1)));
}

NumberLayout ReadLayout(const std::string& locale, UNumberFormatStyle style) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUNumberFormatPointer owner(
        unum_open(style, nullptr, 0, (locale + "@numbers=latn").c_str(), nullptr, &status));
    Require(status);
    const UNumberFormat* format = owner.getAlias();
    const auto symbol = [&](auto which) { return ReadNumberText(std::bind_front(unum_getSymbol, format, which)); };
    // The affixes are cut from a sample, which also holds the space that ICU puts between letters and digits.
    const auto readAffixes = [&](int32_t sample, String& prefix, String& suffix) {
        const String text = ReadNumberText([&](char16_t* out, int32_t room, UErrorCode* result) {
            return unum_format(format, sample, out, room, nullptr, result);
        });
        // With a sample of -1, "-$1.00" gives the prefix "-$" and an empty suffix, while "-1,00 €"
        // gives "-" and the space with the euro sign. The last digit is "1" when the currency has
        // no decimals, hence the search for both.
        prefix = text.substr(0, text.find(u'1'));
        suffix = text.substr(text.find_last_of(u"01") + 1);
    };

    const bool money = style == UNUM_CURRENCY;
    NumberLayout layout;
    layout.decimal = symbol(money ? UNUM_MONETARY_SEPARATOR_SYMBOL : UNUM_DECIMAL_SEPARATOR_SYMBOL);
    layout.group = symbol(money ? UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL : UNUM_GROUPING_SEPARATOR_SYMBOL);
    layout.firstGroupSize = std::max(unum_getAttribute(format, UNUM_GROUPING_SIZE), 0);
    const int otherGroupSize = unum_getAttribute(format, UNUM_SECONDARY_GROUPING_SIZE);
    // ICU reports no second size when all groups are alike, and the first then serves for both.
    // Hindi has 3 and 2, so 12345678 is grouped as 1,23,45,678.
    layout.otherGroupSize = otherGroupSize > 0 ? otherGroupSize : layout.firstGroupSize;
    // Plain numbers keep the default of NumberLayout; only amounts take their digits from ICU.
    if (money) layout.fractionDigits = unum_getAttribute(format, UNUM_MAX_FRACTION_DIGITS);
    layout.negativeSign = symbol(UNUM_MINUS_SIGN_SYMBOL);
    layout.currencySymbol = symbol(UNUM_CURRENCY_SYMBOL);
    readAffixes(1, layout.positivePrefix, layout.positiveSuffix);
    readAffixes(-1, layout.negativePrefix, layout.negativeSuffix);
    return layout;
}

}  // namespace

void Require(UErrorCode status) {
    if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
    // ICU's warnings are negative codes and pass, for instance when data comes from a parent
    // locale.
    if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
}

std::string NamePart(int32_t (*part)(const char*, char*, int32_t, UErrorCode*), const std::string& locale) {
    return ReadText<char>(std::bind_front(part, locale.c_str()));
}

std::vector<std::string> AvailableLocales(bool withAliases) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUEnumerationPointer list(
        uloc_openAvailableByType(withAliases ? ULOC_AVAILABLE_WITH_LEGACY_ALIASES : ULOC_AVAILABLE_DEFAULT, &status));
    std::vector<std::string> locales;
    while (const char* locale = uenum_next(list.getAlias(), nullptr, &status)) locales.emplace_back(locale);
    // The enumeration ends with null after the last name and after a failure alike, so only this
    // check tells a full list from a broken one.
    Require(status);
    return locales;
}

LCID IdOf(const std::string& locale) {
    // ICU answers 0 for a language that has no identifier, and the language's for a country that has none. Its POSIX
    // locale is not our invariant one.
    const LCID id = uloc_getLCID(locale.c_str());
    if (id == 0 || id == LOCALE_INVARIANT) return LOCALE_CUSTOM_UNSPECIFIED;
    const std::string owner = LocaleOf(id);
    // Only the countries are compared, so a script that just one of the names carries does not
    // matter.
    const bool own = !owner.empty() && NamePart(uloc_getCountry, owner) == NamePart(uloc_getCountry, locale);
    return own ? id : LOCALE_CUSTOM_UNSPECIFIED;
}

std::string LocaleOf(LCID id) {
    char name[ULOC_FULLNAME_CAPACITY]{};
    UErrorCode status = U_ZERO_ERROR;
    // The buffer starts zeroed and its last byte is withheld, so the name is terminated even when
    // it fills the room.
    uloc_getLocaleForLCID(id, name, sizeof name - 1, &status);
    const std::string_view found = U_SUCCESS(status) ? name : "";
    return std::string(found.substr(0, found.find('@')));
}

CALID DefaultCalendar(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUCalendarPointer calendar(ucal_open(u"UTC", -1, locale.c_str(), UCAL_DEFAULT, &status));
    const char* type = ucal_getType(calendar.getAlias(), &status);
    // Must come before the search, which reads the type's characters.
    Require(status);
    const auto found = std::ranges::find(kCalendars, type, &IcuCalendar::type);
    return found != std::end(kCalendars) ? found->id : CAL_GREGORIAN;
}

bool HasDateTexts(CALID calendar) noexcept { return std::ranges::count(kCalendars, calendar, &IcuCalendar::id) != 0; }

DateTexts ReadDateTexts(const std::string& locale, CALID calendar) {
    // The calendar must be one that HasDateTexts accepts; for others there is no row to refer to.
    // Locale::Dates asks first.
    const IcuCalendar& known = *std::ranges::find(kCalendars, calendar, &IcuCalendar::id);
    const std::string name = (calendar == CAL_GREGORIAN_US ? "en_US" : locale) + "@calendar=" + std::string(known.type);
    const DateSource source(name, UDAT_NONE, UDAT_SHORT);

    DateTexts texts;
    // Counts down to put the newest era first: 236 to 232 for the Japanese calendar, a single pass
    // for the others.
    for (int era = known.newestEra; era >= known.oldestEra; --era)
        texts.eraNames.push_back(source.Symbol(UDAT_ERAS, era));
    if (calendar == CAL_KOREA) texts.eraNames = {u"단기"};  // ICU has no name for the era of Dangun.
    // The standalone forms are for a month named by itself, the others for one beside a day, which
    // many Slavic languages put in the genitive.
    texts.monthNames = source.Months(UDAT_STANDALONE_MONTHS, calendar);
    texts.abbreviatedMonthNames = source.Months(UDAT_STANDALONE_SHORT_MONTHS, calendar);
    texts.genitiveMonthNames = source.Months(UDAT_MONTHS, calendar);
    texts.abbreviatedGenitiveMonthNames = source.Months(UDAT_SHORT_MONTHS, calendar);
    texts.dayNames = source.Days(UDAT_STANDALONE_WEEKDAYS);
    texts.abbreviatedDayNames = source.Days(UDAT_STANDALONE_SHORT_WEEKDAYS);
    texts.shortDate = source.Picture();
    texts.longDate = DateSource(name, UDAT_NONE, UDAT_FULL).Picture();
    texts.yearMonth = YearMonthPicture(name);
    return texts;
}

TimeTexts ReadTimeTexts(const std::string& locale) {
    const DateSource source(locale + "@calendar=gregorian", UDAT_MEDIUM, UDAT_NONE);
    const String picture = source.Picture();
    // "HH.mm.ss" gives ".", and a picture without ".mm" gives ":".
    return {picture, picture.find(u".mm") != String::npos ? u"." : u":", source.Symbol(UDAT_AM_PMS, UCAL_AM),
            source.Symbol(UDAT_AM_PMS, UCAL_PM)};
}

NumberLayout ReadNumberLayout(const std::string& locale) { return ReadLayout(locale, UNUM_DECIMAL); }

NumberLayout ReadCurrencyLayout(const std::string& locale) { return ReadLayout(locale, UNUM_CURRENCY); }

}  // namespace vemo::icu_data
