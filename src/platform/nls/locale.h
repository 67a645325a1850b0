// Locales: their names, pictures and symbols. ICU is asked once for each part, and what it said is kept for the life
// of the process. Texts hold no direction marks and go with Latin digits. Any thread may call anything here.
#pragma once

#include <array>
#include <vector>

#include "platform/nls/lazy.h"
#include "platform/text/text.h"

namespace vemo {

/// The identifier that all locales without one of their own share. Looking it up finds the user's locale.
inline constexpr LCID LOCALE_CUSTOM_UNSPECIFIED = 0x1000;

/// A calendar identifier. Any number may occur.
enum CALID : LONG {
    CAL_GREGORIAN = 1,
    CAL_GREGORIAN_US = 2,
    CAL_JAPAN = 3,
    CAL_TAIWAN = 4,
    CAL_KOREA = 5,
    CAL_HIJRI = 6,
    CAL_THAI = 7,
    CAL_HEBREW = 8,
    CAL_JULIAN = 13,
    CAL_JAPANESE_LUNISOLAR = 14,
    CAL_CHINESE_LUNISOLAR = 15,
    CAL_KOREAN_LUNISOLAR = 20,
    CAL_TAIWAN_LUNISOLAR = 21,
    CAL_PERSIAN = 22,
    CAL_UMALQURA = 23,
};

/// How a locale writes the dates of one calendar.
struct DateTexts {
    std::vector<String> eraNames;  ///< The newest first.

    /// Twelve each; the Hebrew calendar has thirteen, with Adar sixth and Adar II seventh.
    std::vector<String> monthNames;
    std::vector<String> abbreviatedMonthNames;
    std::vector<String> genitiveMonthNames;
    std::vector<String> abbreviatedGenitiveMonthNames;

    /// Seven each, Sunday first.
    std::vector<String> dayNames;
    std::vector<String> abbreviatedDayNames;

    String shortDate;  ///< "M/d/yyyy"
    String longDate;   ///< "dddd, MMMM d, yyyy"
    String yearMonth;  ///< "MMMM yyyy"

    const std::vector<String>& MonthNames(bool abbreviated, bool genitive) const noexcept {
        if (genitive) return abbreviated ? abbreviatedGenitiveMonthNames : genitiveMonthNames;
        return abbreviated ? abbreviatedMonthNames : monthNames;
    }
};

struct TimeTexts {
    String picture;    ///< "h:mm:ss tt"
    String separator;  ///< ":"
    String am;
    String pm;
};

/// How a locale writes plain numbers, or amounts of its currency.
struct NumberLayout {
    String decimal;  ///< Neither separator is ever empty.
    String group;
    int firstGroupSize = 3;  ///< The digits of the group next to the decimal separator; 0 for no grouping.
    int otherGroupSize = 3;
    int fractionDigits = 2;
    String negativeSign;
    String currencySymbol;

    /// What stands before and after the digits, with the sign and, for an amount, the currency symbol in place.
    String positivePrefix;
    String positiveSuffix;
    String negativePrefix;
    String negativeSuffix;
};

class VEMO_PLATFORM_SERVICE Locale {
public:
    /// By a name such as "de-CH" or "de_ch"; the empty name is the invariant locale. Null for an unknown name.
    static const Locale* Find(StringView name);
    /// Null for an unknown identifier. LOCALE_USER_DEFAULT and the other default identifiers find the user's locale.
    static const Locale* Find(LCID id);

    /// What `LC_ALL` or `LANG` names now; English (United States) when that is nothing, "C" or unknown.
    static const Locale& User();

    /// For the catalogue only: everyone else finds a locale.
    Locale(std::string icuName, String name, LCID id);

    const String& Name() const noexcept { return m_name; }             ///< "en-US"
    const std::string& IcuName() const noexcept { return m_icuName; }  ///< "en_US"
    LCID Id() const noexcept { return m_id; }
    bool IsRightToLeft() const noexcept { return m_rightToLeft; }

    CALID DefaultCalendar() const;

    /// The Gregorian texts.
    const DateTexts& Dates() const { return *Dates(CAL_GREGORIAN); }
    /// Null for a calendar that has no texts of its own: the Julian, the lunisolar and all unknown ones.
    const DateTexts* Dates(CALID calendar) const;

    const TimeTexts& Times() const;
    const NumberLayout& Numbers() const;
    const NumberLayout& Currency() const;

private:
    std::string m_icuName;
    String m_name;
    LCID m_id;
    bool m_rightToLeft;
    Lazy<CALID> m_defaultCalendar;
    std::array<Lazy<DateTexts>, CAL_UMALQURA + 1> m_dates;
    Lazy<TimeTexts> m_times;
    Lazy<NumberLayout> m_numbers;
    Lazy<NumberLayout> m_currency;
};

}  // namespace vemo
