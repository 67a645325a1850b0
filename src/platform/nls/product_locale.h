// The locale that the product works in and the one of its user interface. Both follow the user's unless overridden.
#pragma once

#include "platform/nls/locale.h"

namespace vemo::VEMOLocale {

VEMO_PLATFORM_SERVICE const Locale& Product();
VEMO_PLATFORM_SERVICE const Locale& UserInterface();

/// The language is the low ten bits of an identifier and the country the high six.
constexpr WORD LanguageOf(WORD id) noexcept { return id & 0x3FF; }
constexpr WORD CountryOf(WORD id) noexcept { return id >> 10; }

inline WORD GetLocale() { return static_cast<WORD>(Product().Id()); }
inline WORD GetLangID() { return LanguageOf(GetLocale()); }
inline WORD GetCountryID() { return CountryOf(GetLocale()); }
inline WORD GetUILocale() { return static_cast<WORD>(UserInterface().Id()); }
inline WORD GetUILangID() { return LanguageOf(GetUILocale()); }
inline WORD GetUICountryID() { return CountryOf(GetUILocale()); }

inline bool IsRightToLeft() { return Product().IsRightToLeft(); }
inline bool IsRightToLeftUI() { return UserInterface().IsRightToLeft(); }
inline bool IsTableRightToLeft() { return IsRightToLeft(); }
VEMO_PLATFORM_SERVICE bool IsCoordinateRightToLeft() noexcept;

/// The decimal point of texts that are written without asking a locale: "." until `SetLocale` makes it the product
/// locale's. The C library's locale is never touched, and threads have none of their own.
VEMO_PLATFORM_SERVICE char16_t RuntimeDecimalPoint() noexcept;
VEMO_PLATFORM_SERVICE void SetLocale();

/// A null locale stands for the user's.
struct Overrides {
    const Locale* product = nullptr;
    const Locale* userInterface = nullptr;
    bool coordinatesRightToLeft = false;
};

/// For tests. It also undoes `SetLocale`, so `Override({})` restores the state in which a process starts.
VEMO_PLATFORM_SERVICE void Override(const Overrides& overrides) noexcept;

}  // namespace vemo::VEMOLocale
