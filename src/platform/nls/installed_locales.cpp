/*
 * Builds the list of installed locales from ICU's names, the catalogue behind Locale::Find and a
 * table of codes. ListLocales picks the locales and puts them in order, Describe fills a record
 * for each, and InstalledLocales keeps one finished list per user interface language under a lock.
 */
#include "platform/nls/installed_locales.h"

#include <unicode/uloc.h>

#include <functional>
#include <map>
#include <mutex>

#include "platform/nls/icu_data.h"
#include "platform/nls/product_locale.h"

namespace vemo {
namespace {

/// What ICU does not know of a locale.
struct LegacyCodes {
    LCID id;
    LONG countryCode;
    LONG geoId;
    StringView language;
    StringView ansiCodePage;
    StringView oemCodePage;
};

// Searched from the front by identifier, so the order is free but each identifier should occur
// once. A locale without a row keeps the defaults of InstalledLocale: 0 for both numbers, and "0"
// and "1" for the code pages.
constexpr LegacyCodes kLegacyCodes[] = {
    {0x0401, 966, 205, u"ARA", u"1256", u"720"}, {0x0404, 886, 237, u"CHT", u"950", u"950"},
    {0x0405, 420, 75, u"CSY", u"1250", u"852"},  {0x0406, 45, 61, u"DAN", u"1252", u"850"},
    {0x0407, 49, 94, u"DEU", u"1252", u"850"},   {0x0408, 30, 98, u"ELL", u"1253", u"737"},
    {0x0409, 1, 244, u"ENU", u"1252", u"437"},   {0x040B, 358, 77, u"FIN", u"1252", u"850"},
    {0x040C, 33, 84, u"FRA", u"1252", u"850"},   {0x040D, 972, 117, u"HEB", u"1255", u"862"},
    {0x040E, 36, 109, u"HUN", u"1250", u"852"},  {0x0410, 39, 118, u"ITA", u"1252", u"850"},
    {0x0411, 81, 122, u"JPN", u"932", u"932"},   {0x0412, 82, 134, u"KOR", u"949", u"949"},
    {0x0413, 31, 176, u"NLD", u"1252", u"850"},  {0x0414, 47, 177, u"NOR", u"1252", u"850"},
    {0x0415, 48, 191, u"PLK", u"1250", u"852"},  {0x0416, 55, 32, u"PTB", u"1252", u"850"},
    {0x0419, 7, 203, u"RUS", u"1251", u"866"},   {0x041D, 46, 221, u"SVE", u"1252", u"850"},
    {0x041E, 66, 227, u"THA", u"874", u"874"},   {0x041F, 90, 235, u"TRK", u"1254", u"857"},
    {0x0422, 380, 241, u"UKR", u"1251", u"866"}, {0x0429, 98, 116, u"FAR", u"1256", u"720"},
    {0x042A, 84, 251, u"VIT", u"1258", u"1258"}, {0x0439, 91, 113, u"HIN", u"0", u"1"},
    {0x0804, 86, 45, u"CHS", u"936", u"936"},    {0x0807, 41, 223, u"DES", u"1252", u"850"},
    {0x0809, 44, 242, u"ENG", u"1252", u"850"},  {0x080A, 52, 166, u"ESM", u"1252", u"850"},
    {0x0816, 351, 193, u"PTG", u"1252", u"850"}, {0x0C07, 43, 14, u"DEA", u"1252", u"850"},
    {0x0C09, 61, 12, u"ENA", u"1252", u"850"},   {0x0C0A, 34, 217, u"ESN", u"1252", u"850"},
    {0x0C0C, 1, 39, u"FRC", u"1252", u"850"},    {0x1009, 1, 39, u"ENC", u"1252", u"850"},
};

using DisplayName = int32_t(const char* locale, const char* shownIn, char16_t*, int32_t, UErrorCode*);

// Asks the same ICU function three times, changing only the language of the answer. The values
// must follow the order of the fields in LocalePartNames.
LocalePartNames NamesOf(const std::string& locale, const std::string& userInterface, DisplayName* display,
                        std::string_view iso, std::string_view threeLetters) {
    const auto shownIn = [&](const std::string& language) {
        return icu_data::ReadText<char16_t>(std::bind_front(display, locale.c_str(), language.c_str()));
    };
    return {shownIn(userInterface), shownIn(locale), shownIn("en"), ToUtf16(iso), MakeUpper(ToUtf16(threeLetters))};
}

InstalledLocale Describe(const Locale& locale, const std::string& userInterface) {
    const std::string& name = locale.IcuName();
    InstalledLocale record;
    record.id = locale.Id();
    record.languageId = static_cast<LONG>(locale.Id());
    record.name = locale.Name();
    record.language = NamesOf(name, userInterface, uloc_getDisplayLanguage, icu_data::NamePart(uloc_getLanguage, name),
                              uloc_getISO3Language(name.c_str()));
    record.country = NamesOf(name, userInterface, uloc_getDisplayCountry, icu_data::NamePart(uloc_getCountry, name),
                             uloc_getISO3Country(name.c_str()));
    if (const auto codes = std::ranges::find(kLegacyCodes, record.id, &LegacyCodes::id);
        codes != std::end(kLegacyCodes)) {
        record.countryCode = codes->countryCode;
        record.geoId = codes->geoId;
        // Replaces the ISO letters set above: Swiss German, 0x0807, changes from "DEU" to "DES".
        // The country's abbreviation stays as ISO has it.
        record.language.abbreviation = codes->language;
        record.ansiCodePage = codes->ansiCodePage;
        record.oemCodePage = codes->oemCodePage;
    }
    return record;
}

std::vector<InstalledLocale> ListLocales(const std::string& userInterface) {
    // Sorts by identifier and merges names that lead to the same one, so no locale is listed
    // twice.
    std::map<LCID, const Locale*> byId;
    for (const std::string& name : icu_data::AvailableLocales(icu_data::kWithoutAliases)) {
        if (icu_data::NamePart(uloc_getCountry, name).empty()) continue;
        const LCID id = icu_data::IdOf(name);
        // The shared identifier has to be ruled out before the lookup, because Locale::Find would
        // answer it with the user's locale and list that in place of the one at hand. A null from
        // Find is skipped as well.
        if (const Locale* locale = id != LOCALE_CUSTOM_UNSPECIFIED ? Locale::Find(id) : nullptr)
            byId[locale->Id()] = locale;
    }
    std::vector<InstalledLocale> list;
    list.reserve(byId.size());
    for (const auto& [id, locale] : byId) list.push_back(Describe(*locale, userInterface));
    return list;
}

}  // namespace

const std::vector<InstalledLocale>& InstalledLocales() {
    static std::mutex mutex;
    static std::map<std::string, std::vector<InstalledLocale>> lists;
    const std::string& userInterface = VEMOLocale::UserInterface().IcuName();
    // Held while a list is made, so threads that arrive together wait for one list and do not each
    // build their own.
    const std::lock_guard lock(mutex);
    if (const auto known = lists.find(userInterface); known != lists.end()) return known->second;
    // A map never moves its elements, so references handed out earlier stay valid when a list for
    // another language is added. If ListLocales throws, nothing is stored and the next call tries
    // again.
    return lists.emplace(userInterface, ListLocales(userInterface)).first->second;
}

}  // namespace vemo
