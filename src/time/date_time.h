#pragma once

#include "platform/zones/zone_rule.h"
#include "time/date_fields.h"
#include "time/stored_forms.h"

namespace vemo {

/// A date and a time of day. It is held as fields or as an OLE date, and each is made from the other when needed.
class Time final : public Component<Time, TimeObject, ITime2, ITimeOffsetOperator> {
public:
    static constexpr ClassInfo kClass{CLSID_Time, u"Time"};

    explicit Time(const _WKSDateTime& fields = kFirstMoment) noexcept : m_fields(fields) {}

    HRESULT get_Year(SHORT* year) noexcept override { return GetField(&_WKSDateTime::year, year); }
    HRESULT put_Year(SHORT year) noexcept override;
    HRESULT get_Month(SHORT* month) noexcept override { return GetField(&_WKSDateTime::month, month); }
    HRESULT put_Month(SHORT month) noexcept override { return PutDateField(&_WKSDateTime::month, month, 12); }
    HRESULT get_Day(SHORT* day) noexcept override { return GetField(&_WKSDateTime::day, day); }
    HRESULT put_Day(SHORT day) noexcept override { return PutDateField(&_WKSDateTime::day, day, 31); }
    HRESULT get_Hour(SHORT* hour) noexcept override { return GetField(&_WKSDateTime::hour, hour); }
    HRESULT put_Hour(SHORT hour) noexcept override { return PutClockField(&_WKSDateTime::hour, hour, 23); }
    HRESULT get_Minute(SHORT* minute) noexcept override { return GetField(&_WKSDateTime::minute, minute); }
    HRESULT put_Minute(SHORT minute) noexcept override { return PutClockField(&_WKSDateTime::minute, minute, 59); }
    HRESULT get_Second(SHORT* second) noexcept override { return GetField(&_WKSDateTime::second, second); }
    HRESULT put_Second(SHORT second) noexcept override { return PutClockField(&_WKSDateTime::second, second, 59); }
    HRESULT get_Nanosecond(ULONG* nanosecond) noexcept override {
        return GetField(&_WKSDateTime::nanosecond, nanosecond);
    }
    HRESULT put_Nanosecond(ULONG nanosecond) noexcept override;
    HRESULT get_JulianDayNumber(LONG* day) noexcept override;
    HRESULT put_JulianDayNumber(LONG day) noexcept override;
    HRESULT get_DayFraction(double* fraction) noexcept override;
    HRESULT put_DayFraction(double fraction) noexcept override;
    HRESULT get_TimeOfDay(LONGLONG* nanoseconds) noexcept override;
    HRESULT put_TimeOfDay(LONGLONG nanoseconds) noexcept override;
    HRESULT SubtractTime(ITime* other, ITimeDuration** difference) noexcept override;
    HRESULT SetToLastDayOfMonth() noexcept override;
    HRESULT ConvertLocalToUTC() noexcept override { return ConvertByMachineRule(TzSpecificLocalTimeToSystemTime); }
    HRESULT ConvertUTCToLocal() noexcept override { return ConvertByMachineRule(SystemTimeToTzSpecificLocalTime); }
    HRESULT QueryTimeString(TimeStringFormat format, BSTR* text) noexcept override;
    HRESULT SetFromTimeString(TimeStringFormat format, BSTR text) noexcept override;
    HRESULT QueryLocaleTimeString(LocaleTimeStringFormat format, BSTR* text) noexcept override;
    HRESULT SetFromLocaleTimeString(LocaleTimeStringFormat format, BSTR text) noexcept override;
    HRESULT QueryPictureTimeString(BSTR picture, LCID locale, BSTR am, BSTR pm, BSTR* text) noexcept override;
    HRESULT SetFromPictureTimeString(BSTR picture, LCID locale, BSTR am, BSTR pm, BSTR text) noexcept override;
    HRESULT QueryXMLTimeString(ITimeReference* reference, BSTR* text) noexcept override;
    HRESULT SetFromXMLTimeString(BSTR text, LONG* offsetMinutes) noexcept override;
    HRESULT QueryTimeNumber(TimeNumberFormat format, LONGLONG* number) noexcept override;
    HRESULT SetFromTimeNumber(TimeNumberFormat format, LONGLONG number) noexcept override;
    HRESULT SetFromVariant(VARIANT value) noexcept override;
    HRESULT QueryOleTime(DATE* date) noexcept override;
    HRESULT SetFromOleTime(DATE date) noexcept override;
    HRESULT QueryWKSDateTime(_WKSDateTime* fields) noexcept override;
    HRESULT SetFromWKSDateTime(const _WKSDateTime* fields) noexcept override;
    HRESULT QueryTicks(LONGLONG* ticks) noexcept override;
    HRESULT SetFromTicks(LONGLONG ticks) noexcept override;
    HRESULT SetFromCurrentLocalTime() noexcept override;
    HRESULT SetFromCurrentSystemTime() noexcept override;
    HRESULT Compare(ITime* other, LONG* order) noexcept override;
    HRESULT get_DayOfWeek(SHORT* day) noexcept override { return CopyOut(DayOfWeek(), day); }
    HRESULT get_DayOfYear(SHORT* day) noexcept override;
    HRESULT QueryWeekOfMonth(SHORT firstDayOfWeek, SHORT* week) noexcept override;
    HRESULT QueryWeekOfYear(SHORT firstDayOfWeek, SHORT* week) noexcept override;

    HRESULT AddDuration(ITimeDuration* duration) noexcept override { return MoveBy(duration, 1); }
    HRESULT SubtractDuration(ITimeDuration* duration) noexcept override { return MoveBy(duration, -1); }
    HRESULT AddYears(double years, VARIANT_BOOL keepEndOfMonth, VARIANT_BOOL spillIntoNextMonth,
                     VARIANT_BOOL* dayAdjusted) noexcept override;
    HRESULT AddMonths(double months, VARIANT_BOOL keepEndOfMonth, VARIANT_BOOL spillIntoNextMonth,
                      VARIANT_BOOL* dayAdjusted) noexcept override;
    HRESULT AddWeeks(double weeks) noexcept override { return AddDays(weeks * 7); }
    HRESULT AddDays(double days) noexcept override { return Move(SpanOf(days, kNanosecondsPerDay)); }
    HRESULT AddHours(double hours) noexcept override { return Move(SpanOf(hours, kNanosecondsPerHour)); }
    HRESULT AddMinutes(double minutes) noexcept override { return Move(SpanOf(minutes, kNanosecondsPerMinute)); }
    HRESULT AddSeconds(double seconds) noexcept override { return Move(SpanOf(seconds, kNanosecondsPerSecond)); }
    HRESULT AddMilliseconds(double amount) noexcept override {
        return Move(SpanOf(amount, kNanosecondsPerMillisecond));
    }
    HRESULT AddNanoseconds(LONGLONG nanoseconds) noexcept override { return Move(nanoseconds); }

    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;
    HRESULT Clone(IClone** clone) noexcept override;
    HRESULT Assign(IClone* source) noexcept override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(kLargestStoredSize, size); }

    /// Takes the text of an XML member; an empty one changes nothing. S_FALSE when there is no such member.
    HRESULT ReadXmlMember(IXMLSerializeData& data, BSTR name) noexcept;

private:
    enum class Held { Fields, OleDate, Both };

    // Fixed, not measured: hosts size their buffers by it before they save.
    static constexpr ULARGE_INTEGER kLargestStoredSize = 22;

    HRESULT ReadFrom(IStream& stream) override;
    HRESULT WriteTo(IStream& stream, BOOL clearDirty) override;

    /// False for an OLE date that has no fields.
    bool EnsureFields() noexcept;
    /// E_INVALIDARG for nothing.
    HRESULT Take(const std::optional<_WKSDateTime>& fields) noexcept;
    /// Takes a copy of the fields that `edit` has changed, unless it answers false.
    template <class Edit>
    HRESULT Change(Edit edit) noexcept;

    template <class Field, class Out>
    HRESULT GetField(Field _WKSDateTime::*field, Out* out) noexcept {
        RETURN_IF_NULL(out);
        return EnsureFields() ? CopyOut(static_cast<Out>(m_fields.*field), out) : E_FAIL;
    }
    HRESULT PutDateField(USHORT _WKSDateTime::*field, SHORT value, SHORT largest) noexcept;
    HRESULT PutClockField(USHORT _WKSDateTime::*field, SHORT value, SHORT largest) noexcept;

    HRESULT Move(std::optional<Nanoseconds> span) noexcept;
    HRESULT MoveBy(ITimeDuration* duration, int sign) noexcept;
    HRESULT ConvertByMachineRule(RuleConversion convert) noexcept;
    SHORT DayOfWeek() noexcept;

    _WKSDateTime m_fields;
    DATE m_oleDate = 0;
    Held m_held = Held::Fields;
};

}  // namespace vemo
