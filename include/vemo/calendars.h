// Dates as text, in any locale and in fourteen calendars. docs/formats.md describes the patterns.
#pragma once

#include "vemo/formats.h"

namespace vemo {

/// The settings of `DateFormat`, whose `INumberFormat::ValueToString` writes a `DATE`. A date before the year 1 or
/// after 9999 counts as that limit, and one outside the calendar's range gives the empty text. `StringToValue` reads
/// a number, not a date. Clones carry the settings; the stored form does not.
struct IDateFormat : Extends<IUnknown, "{9FA0D58F-3FC7-45B4-95A3-DB8961ED6E00}"_guid> {
    /// A standard letter or a custom pattern. The empty one gives the short date, with the time unless it is midnight.
    virtual HRESULT put_FormatString(BSTR pattern) noexcept = 0;
    virtual HRESULT get_FormatString(BSTR* pattern) noexcept = 0;

    /// Such as "de-CH"; at first the user's. An unknown name is accepted, but only months and days are then written.
    virtual HRESULT put_LocaleName(BSTR name) noexcept = 0;
    virtual HRESULT get_LocaleName(BSTR* name) noexcept = 0;

    /// 3 Japanese, 4 Taiwan, 5 Korean, 6 Hijri, 7 Thai Buddhist, 8 Hebrew, 13 Julian, 14 Japanese lunisolar, 15 Chinese
    /// lunisolar, 20 Korean lunisolar, 21 Taiwan lunisolar, 22 Persian, 23 Um al-Qura; any other number is Gregorian.
    /// At first the calendar of the user's locale.
    virtual HRESULT put_Calendar(LONG calendar) noexcept = 0;
    virtual HRESULT get_Calendar(LONG* calendar) noexcept = 0;

    /// Always Gregorian. An invalid date or time of day counts as none, so a date of zeros gives a bare time.
    virtual HRESULT DateFromComponents(LONG year, LONG month, LONG day, LONG hour, LONG minute, LONG second,
                                       LONG millisecond, DATE* date) noexcept = 0;
    /// Always Gregorian. Each out-argument is optional. Sunday is day 0 of the week.
    virtual HRESULT ComponentsFromDate(DATE date, LONG* year, LONG* month, LONG* day, LONG* hour, LONG* minute,
                                       LONG* second, LONG* millisecond, LONG* dayOfWeek) noexcept = 0;

    /// Makes the empty pattern and "o" write the time alone.
    virtual HRESULT put_TimeOnly(VARIANT_BOOL timeOnly) noexcept = 0;
    virtual HRESULT get_TimeOnly(VARIANT_BOOL* timeOnly) noexcept = 0;

    /// Writes the date as it stands, with the offset from UTC for the pattern's "z". The empty pattern gives the short
    /// date, the time with milliseconds and the offset. The two switches are not used.
    virtual HRESULT FormatDateWithOffset(DATE date, SHORT offsetMinutes, BSTR* text) noexcept = 0;

    /// Adds milliseconds to the time that the empty pattern writes after a date. Only VARIANT_TRUE turns it on.
    virtual HRESULT put_ShowMilliseconds(VARIANT_BOOL show) noexcept = 0;
    virtual HRESULT get_ShowMilliseconds(VARIANT_BOOL* show) noexcept = 0;
};

struct IDateFormat2 : Extends<IDateFormat, "{1514C0E1-D8B4-4496-B5FE-EF2085308EDC}"_guid> {};

}  // namespace vemo
