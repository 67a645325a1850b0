#pragma once

#include "calendars/date_time_formatter.h"
#include "module/clone.h"
#include "vemo/calendars.h"

namespace vemo {

/// Writes dates in a locale, a calendar and a pattern.
class DateFormat final : public Component<DateFormat, HKClone, INumberFormat, IDateFormat2> {
public:
    static constexpr ClassInfo kClass{CLSID_DateFormat, u"DateFormat"};

    HRESULT ValueToString(double value, BSTR* text) noexcept override;
    HRESULT StringToValue(BSTR text, double* value) noexcept override;

    HRESULT put_FormatString(BSTR pattern) noexcept override { return Store(m_pattern, View(pattern)); }
    HRESULT get_FormatString(BSTR* pattern) noexcept override { return CopyOut(m_pattern, pattern); }
    HRESULT put_LocaleName(BSTR name) noexcept override { return SetCulture(View(name), m_culture.CalendarId()); }
    HRESULT get_LocaleName(BSTR* name) noexcept override { return CopyOut(m_culture.LocaleName(), name); }
    HRESULT put_Calendar(LONG calendar) noexcept override {
        return SetCulture(m_culture.LocaleName(), CALID{calendar});
    }
    HRESULT get_Calendar(LONG* calendar) noexcept override { return CopyOut(m_culture.CalendarId(), calendar); }
    HRESULT DateFromComponents(LONG year, LONG month, LONG day, LONG hour, LONG minute, LONG second, LONG millisecond,
                               DATE* date) noexcept override;
    HRESULT ComponentsFromDate(DATE date, LONG* year, LONG* month, LONG* day, LONG* hour, LONG* minute, LONG* second,
                               LONG* millisecond, LONG* dayOfWeek) noexcept override;
    // Any non-zero value, where the milliseconds need VARIANT_TRUE: hosts pass both as they always have.
    HRESULT put_TimeOnly(VARIANT_BOOL timeOnly) noexcept override { return Store(m_options.timeOnly, timeOnly != 0); }
    HRESULT get_TimeOnly(VARIANT_BOOL* timeOnly) noexcept override { return CopyOut(m_options.timeOnly, timeOnly); }
    HRESULT FormatDateWithOffset(DATE date, SHORT offsetMinutes, BSTR* text) noexcept override;
    HRESULT put_ShowMilliseconds(VARIANT_BOOL show) noexcept override {
        return Store(m_options.showMs, show == VARIANT_TRUE);
    }
    HRESULT get_ShowMilliseconds(VARIANT_BOOL* show) noexcept override { return CopyOut(m_options.showMs, show); }

    // The stored form holds no setting, so copies cannot go by way of it: documents hold the version word alone.
    HRESULT Clone(IClone** clone) noexcept override;
    HRESULT Assign(IClone* source) noexcept override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept override;

    HRESULT IsDirty() noexcept override { return S_OK; }
    HRESULT Load(IStream* stream) noexcept override;
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(sizeof kStreamVersion, size); }

private:
    static constexpr SHORT kStreamVersion = 1;

    HRESULT SetCulture(StringView localeName, CALID calendar) noexcept;

    String m_pattern;
    DateTimeSupport::DateTimeCulture m_culture = DateTimeSupport::DateTimeCulture::OfUser();
    DateTimeSupport::FormatOptions m_options;
    String m_text;  ///< The last text, kept so that its memory serves the next.
};

}  // namespace vemo
