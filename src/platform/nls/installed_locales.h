// The list of installed locales, as a user interface shows it.
#pragma once

#include "platform/nls/locale.h"

namespace vemo {

/// What a locale's language, or its country, is called.
struct LocalePartNames {
    String localized;  ///< In the language of the product's user interface.
    String native;
    String english;
    String iso;           ///< "de", "CH"
    String abbreviation;  ///< Three capitals: "DES", "CHE"
};

struct InstalledLocale {
    LCID id = 0;
    LONG languageId = 0;
    LONG countryCode = 0;  ///< The dialling code. It and `geoId` are 0 for the less common locales.
    LONG geoId = 0;
    String name;
    LocalePartNames language;
    LocalePartNames country;
    String ansiCodePage = u"0";
    String oemCodePage = u"1";
};

/// Every locale that has a country and an identifier, in the order of the identifiers. The list is made once for each
/// language of the user interface, and lives as long as the process.
VEMO_PLATFORM_SERVICE const std::vector<InstalledLocale>& InstalledLocales();

}  // namespace vemo
