// Reads a locale's data from ICU and puts it in our own forms. Locales are named as ICU names them.
#pragma once

#include <unicode/utypes.h>

#include "platform/nls/locale.h"

namespace vemo::icu_data {

/// Throws when an ICU call has failed, so that nothing incomplete is kept.
void Require(UErrorCode status);

/// The text that `read(buffer, room, status)` writes, which is short for everything that is asked here.
template <class Char, class Read>
std::basic_string<Char> ReadText(Read read) {
    constexpr int32_t kRoom = 256;
    Char buffer[kRoom];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = read(buffer, kRoom, &status);
    Require(status);
    return {buffer, buffer + length};
}

/// A part of a locale's name, by a function such as `uloc_getCountry`.
std::string NamePart(int32_t (*part)(const char*, char*, int32_t, UErrorCode*), const std::string& locale);

/// The locales that ICU has data for, with or without such older names as "zh_TW".
std::vector<std::string> AvailableLocales(bool withAliases);
inline constexpr bool kWithAliases = true;
inline constexpr bool kWithoutAliases = false;

/// LOCALE_CUSTOM_UNSPECIFIED when the locale has no identifier of its own.
LCID IdOf(const std::string& locale);
/// The locale of an identifier, or else of its language; empty when even that is unknown.
std::string LocaleOf(LCID id);

CALID DefaultCalendar(const std::string& locale);
bool HasDateTexts(CALID calendar) noexcept;
DateTexts ReadDateTexts(const std::string& locale, CALID calendar);
TimeTexts ReadTimeTexts(const std::string& locale);
NumberLayout ReadNumberLayout(const std::string& locale);
NumberLayout ReadCurrencyLayout(const std::string& locale);

}  // namespace vemo::icu_data
