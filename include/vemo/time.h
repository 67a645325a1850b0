// Times, durations, instants and extents; time zones and locales. docs/formats.md describes the stored forms.
//
// A switch is on only for VARIANT_TRUE. A setter that refuses its argument answers E_INVALIDARG and changes nothing.
// Wherever a zone id is taken, "system" names the machine's zone.
#pragma once

#include "vemo/module.h"

namespace vemo {

struct ITimeDuration;
struct ITimeReference;

/// A date and a time of day. There is no year 0: -1 is the year before 1.
struct _WKSDateTime {  // NOLINT(bugprone-reserved-identifier): the name that hosts know
    SHORT year;
    USHORT month;
    USHORT day;
    USHORT hour;
    USHORT minute;
    USHORT second;
    ULONG nanosecond;

    friend bool operator==(const _WKSDateTime&, const _WKSDateTime&) = default;
};

/// A sign and a magnitude.
struct TimeDurationRecord {
    VARIANT_BOOL positive;
    USHORT reserved;
    LONG days;
    LONG hours;
    LONG minutes;
    LONG seconds;
    LONG nanoseconds;
};

/// Fixed texts, named by their last field: "2004/03/05 06:07:08.5", "2004-03-05 06:07:08.5", "20040305060708.5" and
/// "2004-03-05T06:07:08.5Z".
enum TimeStringFormat : LONG {
    vemoTimeSlashedFraction,
    vemoTimeSlashedSecond,
    vemoTimeSlashedMinute,
    vemoTimeSlashedHour,
    vemoTimeSlashedDay,
    vemoTimeSlashedMonth,
    vemoTimeDashedFraction,
    vemoTimeDashedSecond,
    vemoTimeDashedMinute,
    vemoTimeDashedHour,
    vemoTimeDashedDay,
    vemoTimeDashedMonth,
    vemoTimePackedFraction,
    vemoTimePackedSecond,
    vemoTimePackedMinute,
    vemoTimePackedHour,
    vemoTimePackedDay,
    vemoTimePackedMonth,
    vemoTimePackedYear,
    vemoTimeIsoFractionZ,
    vemoTimeIsoFraction,
    vemoTimeIsoSecond,
    vemoTimeIsoMillisecondZ,
};

/// Pictures of the product's locale. Any other number acts as the first.
enum LocaleTimeStringFormat : LONG {
    vemoLocaleDateAndTime,
    vemoLocaleLongDate,
    vemoLocaleShortDate,
    vemoLocaleLongTime,
    vemoLocaleShortTime,
};

/// The decimal digits YYYYMMDDhhmmss, named by their last field.
enum TimeNumberFormat : LONG {
    vemoTimeNumberSecond,
    vemoTimeNumberMinute,
    vemoTimeNumberHour,
    vemoTimeNumberDay,
    vemoTimeNumberMonth,
    vemoTimeNumberYear,
};

/// `Time`: a date and a time of day to the nanosecond, in no zone. Leap years follow the Julian rule up to 1582; day
/// numbers are always Gregorian. A time that was set to an OLE date outside the years 1 to 9999 has no fields: what
/// needs them answers E_FAIL. So does an unknown format.
struct ITime : Extends<IUnknown, "{66810D21-8DE0-44EE-B26E-465AC09F161F}"_guid> {
    virtual HRESULT get_Year(SHORT* year) noexcept = 0;
    virtual HRESULT put_Year(SHORT year) noexcept = 0;
    virtual HRESULT get_Month(SHORT* month) noexcept = 0;
    virtual HRESULT put_Month(SHORT month) noexcept = 0;
    virtual HRESULT get_Day(SHORT* day) noexcept = 0;
    virtual HRESULT put_Day(SHORT day) noexcept = 0;
    virtual HRESULT get_Hour(SHORT* hour) noexcept = 0;
    virtual HRESULT put_Hour(SHORT hour) noexcept = 0;
    virtual HRESULT get_Minute(SHORT* minute) noexcept = 0;
    virtual HRESULT put_Minute(SHORT minute) noexcept = 0;
    virtual HRESULT get_Second(SHORT* second) noexcept = 0;
    virtual HRESULT put_Second(SHORT second) noexcept = 0;
    virtual HRESULT get_Nanosecond(ULONG* nanosecond) noexcept = 0;
    virtual HRESULT put_Nanosecond(ULONG nanosecond) noexcept = 0;
    /// 2000-01-01 is 2451545. The setter takes -32044 and later, and keeps the time of day.
    virtual HRESULT get_JulianDayNumber(LONG* day) noexcept = 0;
    virtual HRESULT put_JulianDayNumber(LONG day) noexcept = 0;
    virtual HRESULT get_DayFraction(double* fraction) noexcept = 0;
    virtual HRESULT put_DayFraction(double fraction) noexcept = 0;
    /// Nanoseconds since midnight.
    virtual HRESULT get_TimeOfDay(LONGLONG* nanoseconds) noexcept = 0;
    virtual HRESULT put_TimeOfDay(LONGLONG nanoseconds) noexcept = 0;
    /// This time minus the other. E_INVALIDARG when either has a negative day number.
    virtual HRESULT SubtractTime(ITime* other, ITimeDuration** difference) noexcept = 0;
    virtual HRESULT SetToLastDayOfMonth() noexcept = 0;
    /// By today's rule of the machine's zone, for the years 1601 to 30827.
    virtual HRESULT ConvertLocalToUTC() noexcept = 0;
    virtual HRESULT ConvertUTCToLocal() noexcept = 0;
    virtual HRESULT QueryTimeString(TimeStringFormat format, BSTR* text) noexcept = 0;
    /// Reads each field at its position; the separators are not looked at.
    virtual HRESULT SetFromTimeString(TimeStringFormat format, BSTR text) noexcept = 0;
    virtual HRESULT QueryLocaleTimeString(LocaleTimeStringFormat format, BSTR* text) noexcept = 0;
    /// A date alone keeps the time of day, and a time alone the date.
    virtual HRESULT SetFromLocaleTimeString(LocaleTimeStringFormat format, BSTR text) noexcept = 0;
    /// A picture, AM or PM text that is empty or "locale" is the locale's own. An unknown locale is the product's.
    virtual HRESULT QueryPictureTimeString(BSTR picture, LCID locale, BSTR am, BSTR pm, BSTR* text) noexcept = 0;
    virtual HRESULT SetFromPictureTimeString(BSTR picture, LCID locale, BSTR am, BSTR pm, BSTR text) noexcept = 0;
    /// ISO 8601 with the offset that the reference has at this time; +00:00 without one.
    virtual HRESULT QueryXMLTimeString(ITimeReference* reference, BSTR* text) noexcept = 0;
    /// Takes the fields as written. The optional `offsetMinutes` gets the text's offset, which is not applied.
    virtual HRESULT SetFromXMLTimeString(BSTR text, LONG* offsetMinutes) noexcept = 0;
    virtual HRESULT QueryTimeNumber(TimeNumberFormat format, LONGLONG* number) noexcept = 0;
    virtual HRESULT SetFromTimeNumber(TimeNumberFormat format, LONGLONG number) noexcept = 0;
    /// Anything that converts to VT_DATE in the product's locale.
    virtual HRESULT SetFromVariant(VARIANT value) noexcept = 0;
    virtual HRESULT QueryOleTime(DATE* date) noexcept = 0;
    /// Not checked, and handed back bit for bit until a field is changed.
    virtual HRESULT SetFromOleTime(DATE date) noexcept = 0;
    virtual HRESULT QueryWKSDateTime(_WKSDateTime* fields) noexcept = 0;
    virtual HRESULT SetFromWKSDateTime(const _WKSDateTime* fields) noexcept = 0;
    /// Units of 100 nanoseconds since 0001-01-01.
    virtual HRESULT QueryTicks(LONGLONG* ticks) noexcept = 0;
    virtual HRESULT SetFromTicks(LONGLONG ticks) noexcept = 0;
    virtual HRESULT SetFromCurrentLocalTime() noexcept = 0;
    virtual HRESULT SetFromCurrentSystemTime() noexcept = 0;
    /// -1 when this time is the earlier, else 0 or 1.
    virtual HRESULT Compare(ITime* other, LONG* order) noexcept = 0;
    /// Days of the week count from 1, Sunday. These four give 0 for a time that has no such value.
    virtual HRESULT get_DayOfWeek(SHORT* day) noexcept = 0;
    virtual HRESULT get_DayOfYear(SHORT* day) noexcept = 0;
    virtual HRESULT QueryWeekOfMonth(SHORT firstDayOfWeek, SHORT* week) noexcept = 0;
    virtual HRESULT QueryWeekOfYear(SHORT firstDayOfWeek, SHORT* week) noexcept = 0;
};

struct ITime2 : Extends<ITime, "{30EAE8E1-26B2-4E57-A3F2-8AE7C7DB2455}"_guid> {};

/// Moves a `Time`, `TimeInstant` or `TimeExtent`. E_INVALIDARG for a result out of range; E_FAIL for an instant
/// without a time and for an empty extent.
struct ITimeOffsetOperator : Extends<IUnknown, "{7CBBB8EA-7708-464A-A6C8-96DB06521B3A}"_guid> {
    virtual HRESULT AddDuration(ITimeDuration* duration) noexcept = 0;
    virtual HRESULT SubtractDuration(ITimeDuration* duration) noexcept = 0;
    /// An amount with a fraction counts wholly as years of 365 days, or months of 30. A day that the new month lacks
    /// becomes its last, or spills into the next; the optional `dayAdjusted` says so.
    virtual HRESULT AddYears(double years, VARIANT_BOOL keepEndOfMonth, VARIANT_BOOL spillIntoNextMonth,
                             VARIANT_BOOL* dayAdjusted) noexcept = 0;
    virtual HRESULT AddMonths(double months, VARIANT_BOOL keepEndOfMonth, VARIANT_BOOL spillIntoNextMonth,
                              VARIANT_BOOL* dayAdjusted) noexcept = 0;
    virtual HRESULT AddWeeks(double weeks) noexcept = 0;
    virtual HRESULT AddDays(double days) noexcept = 0;
    virtual HRESULT AddHours(double hours) noexcept = 0;
    virtual HRESULT AddMinutes(double minutes) noexcept = 0;
    virtual HRESULT AddSeconds(double seconds) noexcept = 0;
    virtual HRESULT AddMilliseconds(double milliseconds) noexcept = 0;
    virtual HRESULT AddNanoseconds(LONGLONG nanoseconds) noexcept = 0;
};

/// `TimeDuration`: a signed span of up to 2,147,483,647 days. The fields are those of its magnitude.
struct ITimeDuration : Extends<IUnknown, "{953DC994-AA0D-4193-9C1F-469B60D61711}"_guid> {
    virtual HRESULT get_Days(LONG* days) noexcept = 0;
    virtual HRESULT put_Days(LONG days) noexcept = 0;
    virtual HRESULT get_Hours(LONG* hours) noexcept = 0;
    virtual HRESULT put_Hours(LONG hours) noexcept = 0;
    virtual HRESULT get_Minutes(LONG* minutes) noexcept = 0;
    virtual HRESULT put_Minutes(LONG minutes) noexcept = 0;
    virtual HRESULT get_Seconds(LONG* seconds) noexcept = 0;
    virtual HRESULT put_Seconds(LONG seconds) noexcept = 0;
    virtual HRESULT get_Nanoseconds(LONG* nanoseconds) noexcept = 0;
    virtual HRESULT put_Nanoseconds(LONG nanoseconds) noexcept = 0;
    virtual HRESULT get_Positive(VARIANT_BOOL* positive) noexcept = 0;
    virtual HRESULT put_Positive(VARIANT_BOOL positive) noexcept = 0;
    virtual HRESULT QueryTimeDuration(TimeDurationRecord* record) noexcept = 0;
    /// Not checked.
    virtual HRESULT SetTimeDuration(const TimeDurationRecord* record) noexcept = 0;
    /// "-P1DT2H3M4.5S". Reading also takes years of 365 days and months of 30; a bad text leaves zero.
    virtual HRESULT QueryDurationString(BSTR* text) noexcept = 0;
    virtual HRESULT SetFromDurationString(BSTR text) noexcept = 0;
    virtual HRESULT AddWeeks(double weeks) noexcept = 0;
    virtual HRESULT AddDays(double days) noexcept = 0;
    virtual HRESULT AddHours(double hours) noexcept = 0;
    virtual HRESULT AddMinutes(double minutes) noexcept = 0;
    virtual HRESULT AddSeconds(double seconds) noexcept = 0;
    virtual HRESULT AddMilliseconds(double milliseconds) noexcept = 0;
    virtual HRESULT AddNanoseconds(LONGLONG nanoseconds) noexcept = 0;
    virtual HRESULT QueryTotalDays(double* days) noexcept = 0;
    virtual HRESULT QueryTotalHours(double* hours) noexcept = 0;
    virtual HRESULT QueryTotalMinutes(double* minutes) noexcept = 0;
    virtual HRESULT QueryTotalSeconds(double* seconds) noexcept = 0;
    virtual HRESULT get_DayFraction(double* fraction) noexcept = 0;
    virtual HRESULT put_DayFraction(double fraction) noexcept = 0;
    virtual HRESULT get_TimeOfDay(LONGLONG* nanoseconds) noexcept = 0;
    virtual HRESULT put_TimeOfDay(LONGLONG nanoseconds) noexcept = 0;
    /// Units of 100 nanoseconds. E_FAIL when they do not fit.
    virtual HRESULT QueryTicks(LONGLONG* ticks) noexcept = 0;
    virtual HRESULT SetFromTicks(LONGLONG ticks) noexcept = 0;
    virtual HRESULT SetToZero() noexcept = 0;
    virtual HRESULT Scale(double factor) noexcept = 0;
    virtual HRESULT AddDuration(ITimeDuration* other) noexcept = 0;
    virtual HRESULT SubtractDuration(ITimeDuration* other) noexcept = 0;
    virtual HRESULT IsZero(VARIANT_BOOL* zero) noexcept = 0;
    virtual HRESULT Compare(ITimeDuration* other, LONG* order) noexcept = 0;
};

/// `TimestampOffset`: a local OLE date with its offset from UTC, up to 23:59 either way. The hours carry the sign,
/// and the minutes do only while the hours are 0.
struct ITimestampOffset : Extends<IUnknown, "{81DD4902-9973-4EEB-B9CB-F0F4D60D1698}"_guid> {
    virtual HRESULT get_Timestamp(DATE* timestamp) noexcept = 0;
    virtual HRESULT put_Timestamp(DATE timestamp) noexcept = 0;
    virtual HRESULT get_HoursOffset(SHORT* hours) noexcept = 0;
    virtual HRESULT put_HoursOffset(SHORT hours) noexcept = 0;
    virtual HRESULT get_MinutesOffset(SHORT* minutes) noexcept = 0;
    virtual HRESULT put_MinutesOffset(SHORT minutes) noexcept = 0;
    virtual HRESULT QueryOffset(SHORT* hours, SHORT* minutes) noexcept = 0;
    virtual HRESULT get_OffsetInMinutes(SHORT* minutes) noexcept = 0;
    virtual HRESULT SetOffset(SHORT hours, SHORT minutes) noexcept = 0;
    virtual HRESULT put_OffsetInMinutes(SHORT minutes) noexcept = 0;
    virtual HRESULT QueryUTCTimestamp(DATE* timestamp) noexcept = 0;
    /// Both move the timestamp, so that the instant stays.
    virtual HRESULT ChangeOffsetInMinutes(SHORT minutes) noexcept = 0;
    virtual HRESULT ChangeOffset(SHORT hours, SHORT minutes) noexcept = 0;
};

/// `TimeZoneRule`: the offsets of a zone, in minutes. A date with year 0 recurs: it is the `wDay`-th (5 for the last)
/// `wDayOfWeek` of its month. A daylight date with month 0 means no daylight time.
struct ITimeZoneRule : Extends<IUnknown, "{2CBFDCB1-C991-4F68-B5B1-919B1B1E6A25}"_guid> {
    virtual HRESULT get_Year(LONG* year) noexcept = 0;
    virtual HRESULT put_Year(LONG year) noexcept = 0;
    /// Local time minus UTC. The two other biases have the opposite sign: an hour of daylight time is -60.
    virtual HRESULT get_Bias(LONG* minutes) noexcept = 0;
    virtual HRESULT put_Bias(LONG minutes) noexcept = 0;
    virtual HRESULT get_DaylightDate(SYSTEMTIME* date) noexcept = 0;
    virtual HRESULT put_DaylightDate(const SYSTEMTIME* date) noexcept = 0;
    virtual HRESULT get_DaylightBias(LONG* minutes) noexcept = 0;
    virtual HRESULT put_DaylightBias(LONG minutes) noexcept = 0;
    virtual HRESULT get_StandardDate(SYSTEMTIME* date) noexcept = 0;
    virtual HRESULT put_StandardDate(const SYSTEMTIME* date) noexcept = 0;
    virtual HRESULT get_StandardBias(LONG* minutes) noexcept = 0;
    virtual HRESULT put_StandardBias(LONG minutes) noexcept = 0;
};

/// `TimeZoneInfo`: a Windows-style zone, with a default rule and rules for single years. Rules go in and out as copies.
struct ITimeZoneInfo : Extends<IUnknown, "{0F8FD6AB-CE6D-4BB2-A5EF-2F6035E304C5}"_guid> {
    virtual HRESULT get_WindowsID(BSTR* id) noexcept = 0;
    virtual HRESULT put_WindowsID(BSTR id) noexcept = 0;
    virtual HRESULT get_DisplayName(BSTR* name) noexcept = 0;
    virtual HRESULT put_DisplayName(BSTR name) noexcept = 0;
    virtual HRESULT get_CustomDescription(BSTR* description) noexcept = 0;
    virtual HRESULT put_CustomDescription(BSTR description) noexcept = 0;
    /// These two names are cut to 31 characters.
    virtual HRESULT get_DaylightName(BSTR* name) noexcept = 0;
    virtual HRESULT put_DaylightName(BSTR name) noexcept = 0;
    virtual HRESULT get_StandardName(BSTR* name) noexcept = 0;
    virtual HRESULT put_StandardName(BSTR name) noexcept = 0;
    virtual HRESULT get_DefaultRule(ITimeZoneRule** rule) noexcept = 0;
    virtual HRESULT put_DefaultRule(ITimeZoneRule* rule) noexcept = 0;
    virtual HRESULT get_DynamicRuleCount(LONG* count) noexcept = 0;
    /// 0 and S_FALSE without dynamic rules.
    virtual HRESULT get_FirstRuleYear(LONG* year) noexcept = 0;
    virtual HRESULT get_LastRuleYear(LONG* year) noexcept = 0;
    /// After the last year comes the first, with S_FALSE. E_FAIL for a year without a rule, or the only one.
    virtual HRESULT QueryNextRuleYear(LONG year, LONG* next) noexcept = 0;
    virtual HRESULT QueryDynamicRule(LONG year, ITimeZoneRule** rule) noexcept = 0;
    virtual HRESULT AddDynamicRule(ITimeZoneRule* rule) noexcept = 0;
};

/// A repeated local time is read as daylight time and a skipped one as standard time. Without `daylight` only the
/// rule's `Bias` counts. E_FAIL for an invalid date or rule, and outside the years 0 to 30827.
struct ITimeZoneInfoAdmin : Extends<IUnknown, "{A45F7014-D682-4302-AE40-D122DA8B8E5A}"_guid> {
    virtual HRESULT ConvertLocalToUTC(VARIANT_BOOL dynamicRules, VARIANT_BOOL daylight, const _WKSDateTime* local,
                                      _WKSDateTime* utc) noexcept = 0;
    virtual HRESULT ConvertUTCToLocal(VARIANT_BOOL dynamicRules, VARIANT_BOOL daylight, const _WKSDateTime* utc,
                                      _WKSDateTime* local) noexcept = 0;
};

/// `TimeReference`: the zone in which a time is told, as an IANA id, a zone object or both. The id is preferred; it
/// works to the millisecond and ignores both switches.
struct ITimeReference : Extends<IUnknown, "{F6CBA4A3-BC48-47BC-9F15-2A561B9E6C71}"_guid> {
    virtual HRESULT get_TimeZoneIanaID(BSTR* id) noexcept = 0;
    virtual HRESULT put_TimeZoneIanaID(BSTR id) noexcept = 0;
    virtual HRESULT get_TimeZoneInfo(ITimeZoneInfo** zone) noexcept = 0;
    virtual HRESULT putref_TimeZoneInfo(ITimeZoneInfo* zone) noexcept = 0;
    virtual HRESULT get_RespectsDaylightSavingTime(VARIANT_BOOL* respects) noexcept = 0;
    virtual HRESULT put_RespectsDaylightSavingTime(VARIANT_BOOL respects) noexcept = 0;
    virtual HRESULT get_RespectsDynamicAdjustmentRules(VARIANT_BOOL* respects) noexcept = 0;
    virtual HRESULT put_RespectsDynamicAdjustmentRules(VARIANT_BOOL respects) noexcept = 0;
    /// These change `time` in place. S_FALSE when a side has no zone or both have the same id; E_INVALIDARG for an
    /// unknown id without a zone object.
    virtual HRESULT Project(ITime* time, ITimeReference* target) noexcept = 0;
    virtual HRESULT ProjectToUTC(ITime* time) noexcept = 0;
    virtual HRESULT ProjectFromUTC(ITime* time) noexcept = 0;
};

struct ITimeReferenceImpl : Extends<IUnknown, "{D768B1E0-3FE0-42F5-B75C-F84FAC2DA30D}"_guid> {
    /// A local time with the offset that the zone has then.
    virtual HRESULT QueryTimestampOffset(ITime* time, ITimestampOffset** timestamp) noexcept = 0;
};

/// What `TimeInstant` and `TimeExtent` share. Times go in and out as copies and may be missing; the reference is
/// shared.
struct ITimeValue : Extends<IUnknown, "{4CE86E17-E819-4C72-BD98-E55AE59B0317}"_guid> {
    virtual HRESULT get_TimeReference(ITimeReference** reference) noexcept = 0;
    /// A reference to "system" is replaced by one to the machine's zone.
    virtual HRESULT putref_TimeReference(ITimeReference* reference) noexcept = 0;
    /// S_FALSE when there is nothing to project. With S_OK the first two adopt the new reference.
    virtual HRESULT ProjectToTimeReference(ITimeReference* target) noexcept = 0;
    virtual HRESULT ProjectToUTC() noexcept = 0;
    virtual HRESULT ProjectFromUTC() noexcept = 0;
};

struct ITimeInstant : Extends<ITimeValue, "{81899EE9-2E12-4E6C-94F1-2BA31D3CDBC5}"_guid> {
    virtual HRESULT get_Time(ITime** time) noexcept = 0;
    virtual HRESULT putref_Time(ITime* time) noexcept = 0;
};

/// A missing end is open. The setters refuse a start after the end, and clear `Empty`.
struct ITimeExtent : Extends<ITimeValue, "{BD724B95-018F-4367-9883-9560D92293A7}"_guid> {
    virtual HRESULT get_StartTime(ITime** time) noexcept = 0;
    virtual HRESULT putref_StartTime(ITime* time) noexcept = 0;
    virtual HRESULT get_EndTime(ITime** time) noexcept = 0;
    virtual HRESULT putref_EndTime(ITime* time) noexcept = 0;
    virtual HRESULT get_Empty(VARIANT_BOOL* empty) noexcept = 0;
    virtual HRESULT put_Empty(VARIANT_BOOL empty) noexcept = 0;
    virtual HRESULT SetExtent(ITime* start, ITime* end) noexcept = 0;
    /// Null when an end is missing; zero and S_FALSE when the extent is empty.
    virtual HRESULT QueryTimeDuration(ITimeDuration** duration) noexcept = 0;
    /// Here and in the relations, values in different references answer E_INVALIDARG: nothing is projected.
    virtual HRESULT Union(ITimeValue* other) noexcept = 0;
    virtual HRESULT Intersect(ITimeValue* other) noexcept = 0;
};

/// How this instant or extent stands to another. Ends belong to their extent.
struct ITimeRelationalOperator : Extends<IUnknown, "{7CFFA76A-6552-4516-8599-98225065249E}"_guid> {
    virtual HRESULT Equals(ITimeValue* other, VARIANT_BOOL* result) noexcept = 0;
    virtual HRESULT Disjoint(ITimeValue* other, VARIANT_BOOL* result) noexcept = 0;
    /// Whether any end of one is an end of the other.
    virtual HRESULT Touches(ITimeValue* other, VARIANT_BOOL* result) noexcept = 0;
    virtual HRESULT Within(ITimeValue* other, VARIANT_BOOL* result) noexcept = 0;
    virtual HRESULT Contains(ITimeValue* other, VARIANT_BOOL* result) noexcept = 0;
};

/// `LocaleInfo`: one locale. Its codes and code pages show only in its stored forms. Equality compares `LocaleID`.
struct ILocaleInfo : Extends<IUnknown, "{53325BDA-65FA-4DE0-901E-2B23FFFB8764}"_guid> {
    virtual HRESULT get_LocaleID(LONG* id) noexcept = 0;
    virtual HRESULT put_LocaleID(LONG id) noexcept = 0;
    virtual HRESULT get_LanguageID(LONG* id) noexcept = 0;
    virtual HRESULT put_LanguageID(LONG id) noexcept = 0;
    virtual HRESULT get_CountryID(LONG* id) noexcept = 0;
    virtual HRESULT put_CountryID(LONG id) noexcept = 0;
    virtual HRESULT get_LanguageEnglishName(BSTR* name) noexcept = 0;
    virtual HRESULT put_LanguageEnglishName(BSTR name) noexcept = 0;
    virtual HRESULT get_CountryEnglishName(BSTR* name) noexcept = 0;
    virtual HRESULT put_CountryEnglishName(BSTR name) noexcept = 0;
    virtual HRESULT get_EnglishDisplayName(BSTR* name) noexcept = 0;
    virtual HRESULT put_EnglishDisplayName(BSTR name) noexcept = 0;
    virtual HRESULT get_LanguageLocalizedName(BSTR* name) noexcept = 0;
    virtual HRESULT put_LanguageLocalizedName(BSTR name) noexcept = 0;
    virtual HRESULT get_CountryLocalizedName(BSTR* name) noexcept = 0;
    virtual HRESULT put_CountryLocalizedName(BSTR name) noexcept = 0;
    virtual HRESULT get_LocalizedDisplayName(BSTR* name) noexcept = 0;
    virtual HRESULT put_LocalizedDisplayName(BSTR name) noexcept = 0;
    virtual HRESULT get_LanguageNativeName(BSTR* name) noexcept = 0;
    virtual HRESULT put_LanguageNativeName(BSTR name) noexcept = 0;
    virtual HRESULT get_CountryNativeName(BSTR* name) noexcept = 0;
    virtual HRESULT put_CountryNativeName(BSTR name) noexcept = 0;
};

/// `TimeZoneFactory`, one for each thread: the Windows-style zones, the IANA zones and the installed locales. What it
/// hands out is new and independent of it. Ids are compared exactly; an unknown one answers E_FAIL.
struct ITimeZoneFactory : Extends<IUnknown, "{1B4768DD-508E-4946-AB04-E042DFCEB29F}"_guid> {
    virtual HRESULT CreateTimeZoneInfo(BSTR windowsId, ITimeZoneInfo** zone) noexcept = 0;
    virtual HRESULT CreateTimeReference(BSTR windowsId, ITimeReference** reference) noexcept = 0;
    /// E_INVALIDARG for an id that has no Windows zone.
    virtual HRESULT ConvertIanaIDToWindowsID(BSTR ianaId, BSTR* windowsId) noexcept = 0;
    /// An array of texts, which may have no elements.
    virtual HRESULT QueryIanaIDs(BSTR windowsId, SAFEARRAY** ianaIds) noexcept = 0;
    virtual HRESULT QueryLocalTimeZoneID(BSTR* windowsId) noexcept = 0;
    /// "UTC", then from west to east. After the last zone or locale comes the first, with S_FALSE.
    virtual HRESULT QueryFirstTimeZoneID(BSTR* windowsId) noexcept = 0;
    virtual HRESULT QueryNextTimeZoneID(BSTR windowsId, BSTR* next) noexcept = 0;
    virtual HRESULT QueryFirstLocaleID(LCID* locale) noexcept = 0;
    virtual HRESULT QueryNextLocaleID(LCID locale, LCID* next) noexcept = 0;
    virtual HRESULT CreateLocaleInfo(LCID locale, ILocaleInfo** info) noexcept = 0;
    virtual HRESULT TimeZoneIDExists(BSTR windowsId, VARIANT_BOOL* exists) noexcept = 0;
    virtual HRESULT IsLocaleInstalled(LCID locale, VARIANT_BOOL* installed) noexcept = 0;
    /// The reference respects daylight saving only while that is in force.
    virtual HRESULT CreateLocalTimeReference(VARIANT_BOOL exact, ITimeReference** reference) noexcept = 0;
    /// Replaces the Windows-style zones by those of a file, of the override file (empty) or of the system (null).
    virtual HRESULT Reload(BSTR path) noexcept = 0;
    virtual HRESULT ExportTimeZones(BSTR path) noexcept = 0;
    /// Also takes a Windows id or a display name. S_FALSE for null.
    virtual HRESULT CreateTimeReferenceFromIanaID(BSTR id, ITimeReference** reference) noexcept = 0;
    virtual HRESULT QueryDefaultIanaID(BSTR* ianaId) noexcept = 0;
    /// `longName` is optional, and null when there is none. S_FALSE for an unknown id.
    virtual HRESULT QueryIanaDisplayName(BSTR id, BSTR* name, BSTR* longName) noexcept = 0;
    /// In milliseconds, east of Greenwich positive.
    virtual HRESULT QueryTimeZoneOffsets(BSTR id, LONG* rawOffset, LONG* daylightSaving) noexcept = 0;
    /// "Etc/UTC", then from west to east. S_FALSE and null after the last.
    virtual HRESULT QueryFirstIanaID(BSTR* ianaId) noexcept = 0;
    virtual HRESULT QueryNextIanaID(BSTR ianaId, BSTR* next) noexcept = 0;
    /// Without `daylight`, an "Etc" id where there is one for the offset. Empty for an unknown zone.
    virtual HRESULT ConvertWindowsIDToIanaID(BSTR windowsId, VARIANT_BOOL daylight, BSTR* ianaId) noexcept = 0;
    /// Gives a reference the IANA id of its zone object.
    virtual HRESULT UpdateTimeReferenceIanaID(ITimeReference* reference) noexcept = 0;
};

struct ITimeZoneFactory2 : Extends<ITimeZoneFactory, "{4CAA06BE-7199-40B3-ADB6-78BAE35D5227}"_guid> {};
struct ITimeZoneFactory3 : Extends<ITimeZoneFactory2, "{13A006D4-C2E5-44AF-B641-A09DB8216761}"_guid> {};

}  // namespace vemo
