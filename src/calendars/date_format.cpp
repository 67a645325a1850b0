#include "calendars/date_format.h"

#include "hubkit/stream_io.h"
#include "hubkit/string_to_value.h"

namespace vemo {

using namespace DateTimeSupport;

HRESULT DateFormat::ValueToString(double value, BSTR* text) noexcept try {
    RETURN_IF_NULL(text);
    *text = nullptr;
    FormatDateTime(m_culture, {OADateToTicks(value)}, m_pattern, m_options, m_text);
    return CopyOut(m_text, text);
}
CATCH_RETURN

// Reads a plain number, not a date: hosts that read back a formatted date parse it themselves.
HRESULT DateFormat::StringToValue(BSTR text, double* value) noexcept try {
    return CopyOut(vemo::StringToValue(ViewToNul(text)), value);
}
CATCH_RETURN

HRESULT DateFormat::SetCulture(StringView localeName, CALID calendar) noexcept try {
    if (localeName != m_culture.LocaleName() || calendar != m_culture.CalendarId())
        m_culture = DateTimeCulture(String(localeName), calendar);
    return S_OK;
}
CATCH_RETURN

HRESULT DateFormat::DateFromComponents(LONG year, LONG month, LONG day, LONG hour, LONG minute, LONG second,
                                       LONG millisecond, DATE* date) noexcept {
    // Unchecked and always Gregorian: a date that does not exist leaves only the time, which hosts use as time-only.
    return CopyOut(TicksToOADate(TicksFromParts({year, month, day, hour, minute, second, millisecond}).Ticks), date);
}

HRESULT DateFormat::ComponentsFromDate(DATE date, LONG* year, LONG* month, LONG* day, LONG* hour, LONG* minute,
                                       LONG* second, LONG* millisecond, LONG* dayOfWeek) noexcept {
    const SYSTEMTIME time = TicksToSystemTime(OADateToTicks(date));
    if (year) *year = time.wYear;
    if (month) *month = time.wMonth;
    if (day) *day = time.wDay;
    if (hour) *hour = time.wHour;
    if (minute) *minute = time.wMinute;
    if (second) *second = time.wSecond;
    if (millisecond) *millisecond = time.wMilliseconds;
    if (dayOfWeek) *dayOfWeek = time.wDayOfWeek;
    return S_OK;
}

HRESULT DateFormat::FormatDateWithOffset(DATE date, SHORT offsetMinutes, BSTR* text) noexcept try {
    RETURN_IF_NULL(text);
    *text = nullptr;
    const DateTimeValue value{OADateToTicks(date), offsetMinutes};
    if (m_pattern.empty()) return CopyOut(FormatDateTimeAndOffset(m_culture, value), text);
    return CopyOut(FormatDateTime(m_culture, value, m_pattern, {}), text);
}
CATCH_RETURN

HRESULT DateFormat::Clone(IClone** clone) noexcept try {
    if (!clone) return E_INVALIDARG;
    *clone = nullptr;
    const auto copy = Make<DateFormat>();
    RETURN_IF_FAILED(copy->Assign(this));
    return copy.CopyTo(clone);
}
CATCH_RETURN

HRESULT DateFormat::Assign(IClone* source) noexcept try {
    if (!source) return E_INVALIDARG;
    const auto other = ImplementationOf<DateFormat>(source);
    if (!other) return E_FAIL;
    // Whatever can fail comes first.
    DateTimeCulture culture = other->m_culture;
    m_pattern = other->m_pattern;
    m_culture = std::move(culture);
    m_options = other->m_options;
    return S_OK;
}
CATCH_RETURN

HRESULT DateFormat::IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept {
    const auto format = ImplementationOf<DateFormat>(other);
    return CopyOut(format && format->m_pattern == m_pattern && format->m_options == m_options &&
                       format->m_culture.LocaleName() == m_culture.LocaleName() &&
                       format->m_culture.CalendarId() == m_culture.CalendarId(),
                   equal);
}

HRESULT DateFormat::Load(IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    SHORT version = 0;
    return SUCCEEDED(ReadFields(*stream, version)) && version <= kStreamVersion ? S_OK : E_FAIL;
}

HRESULT DateFormat::Save(IStream* stream, BOOL) noexcept {
    RETURN_IF_NULL(stream);
    return SUCCEEDED(WriteFields(*stream, kStreamVersion)) ? S_OK : E_FAIL;
}

}  // namespace vemo
