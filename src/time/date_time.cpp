#include "time/date_time.h"

#include <cmath>

#include "hubkit/datetime_helper.h"
#include "platform/nls/product_locale.h"
#include "platform/zones/local_time.h"
#include "time/picture_text.h"
#include "time/time_duration.h"
#include "time/time_reference.h"
#include "time/xml_time_text.h"

namespace vemo {
namespace {

constexpr USHORT kStreamVersion = 1;
enum class StoredKind : ULONG { None, OleDate, Fields };

constexpr double kMostMonths = 1e7;

bool FitsMonth(const _WKSDateTime& time) noexcept { return time.day <= DaysInMonth(time.year, time.month); }

HRESULT ReadMoment(ITime& time, Nanoseconds& moment) noexcept {
    _WKSDateTime fields{};
    RETURN_IF_FAILED(time.QueryWKSDateTime(&fields));
    moment = MomentOf(fields);
    return S_OK;
}

/// What a projection by our own IANA zones would give, without making one.
std::optional<LONG> IanaOffsetMinutes(ITimeReference& reference, const _WKSDateTime& local) {
    using namespace std::chrono;
    const auto own = ImplementationOf<TimeReference>(&reference);
    const Zone* zone = own ? own->IanaZone() : nullptr;
    const auto time = zone && local.year > 1 && local.year < 9999 ? FromSystemTime(SystemTimeOf(local)) : std::nullopt;
    if (!time) return std::nullopt;
    return static_cast<LONG>(duration_cast<minutes>(zone->OffsetOfLocal(floor<seconds>(*time))).count());
}

/// The offset that the XML text of a local time carries; 0 when it cannot be had.
HRESULT QueryOffsetMinutes(ITimeReference& reference, const _WKSDateTime& local, LONG& minutes) {
    VARIANT_BOOL daylight = VARIANT_TRUE;
    ComPtr<ITimeZoneInfo> zone;
    RETURN_IF_FAILED(reference.get_RespectsDaylightSavingTime(&daylight));
    if (daylight != VARIANT_TRUE) RETURN_IF_FAILED(reference.get_TimeZoneInfo(zone.put()));
    if (zone) {
        ComPtr<ITimeZoneRule> rule;
        RETURN_IF_FAILED(zone->get_DefaultRule(rule.put()));
        return rule ? rule->get_Bias(&minutes) : S_OK;
    }
    if (const auto offset = IanaOffsetMinutes(reference, local)) return CopyOut(*offset, &minutes);

    // Offsets are whole seconds, and a projection may round what lies below.
    _WKSDateTime wholeSeconds = local;
    wholeSeconds.nanosecond = 0;
    const auto utc = Make<Time>(wholeSeconds);
    Nanoseconds utcMoment = 0;
    RETURN_IF_FAILED(reference.ProjectToUTC(utc.get()));
    RETURN_IF_FAILED(ReadMoment(*utc, utcMoment));
    const auto offset = static_cast<LONGLONG>(MomentOf(wholeSeconds) - utcMoment);
    minutes = static_cast<LONG>(offset % kNanosecondsPerDay / kNanosecondsPerMinute);
    return S_OK;
}

}  // namespace

bool Time::EnsureFields() noexcept {
    if (m_held != Held::OleDate) return true;
    const auto decoded = DatetimeHelper::FromOADate(m_oleDate);
    if (!decoded) return false;
    m_fields = FieldsOf(*decoded);
    m_held = Held::Both;
    return true;
}

HRESULT Time::Take(const std::optional<_WKSDateTime>& fields) noexcept {
    if (!fields) return E_INVALIDARG;
    m_fields = *fields;
    m_held = Held::Fields;
    return S_OK;
}

template <class Edit>
HRESULT Time::Change(Edit edit) noexcept {
    if (!EnsureFields()) return E_FAIL;
    _WKSDateTime fields = m_fields;
    if constexpr (std::is_void_v<decltype(edit(fields))>) {
        edit(fields);
    } else if (!edit(fields)) {
        return E_INVALIDARG;
    }
    return Take(fields);
}

// Single fields.

// Year 0 too, which no text or record gives: hosts count years down through it and step on.
HRESULT Time::put_Year(SHORT year) noexcept {
    return Change([&](_WKSDateTime& time) {
        time.year = year;
        return FitsMonth(time);
    });
}

HRESULT Time::PutDateField(USHORT _WKSDateTime::*field, SHORT value, SHORT largest) noexcept {
    if (value < 1 || value > largest) return E_INVALIDARG;
    return Change([&](_WKSDateTime& time) {
        time.*field = value;
        return FitsMonth(time);
    });
}

HRESULT Time::PutClockField(USHORT _WKSDateTime::*field, SHORT value, SHORT largest) noexcept {
    if (value < 0 || value > largest) return E_INVALIDARG;
    return Change([&](_WKSDateTime& time) { time.*field = value; });
}

HRESULT Time::put_Nanosecond(ULONG nanosecond) noexcept {
    if (nanosecond > kLastNanosecond) return E_INVALIDARG;
    return Change([&](_WKSDateTime& time) { time.nanosecond = nanosecond; });
}

HRESULT Time::get_JulianDayNumber(LONG* day) noexcept {
    RETURN_IF_FAILED(CopyOut(-1, day));
    return EnsureFields() ? CopyOut(JulianDayNumber(m_fields), day) : E_FAIL;
}

HRESULT Time::put_JulianDayNumber(LONG day) noexcept {
    return Change([&](_WKSDateTime& time) { return SetJulianDayNumber(time, day); });
}

HRESULT Time::get_DayFraction(double* fraction) noexcept {
    RETURN_IF_NULL(fraction);
    return EnsureFields() ? CopyOut(static_cast<double>(TimeOfDay(m_fields)) / kNanosecondsPerDay, fraction) : E_FAIL;
}

HRESULT Time::put_DayFraction(double fraction) noexcept {
    if (!(fraction >= 0 && fraction < 1)) return E_INVALIDARG;
    const auto takeWhole = [&](double units) {
        double whole = 0;
        fraction = std::modf(fraction * units, &whole);
        return static_cast<USHORT>(whole);
    };
    return Change([&](_WKSDateTime& time) {
        time.hour = takeWhole(24);
        time.minute = takeWhole(60);
        time.second = takeWhole(60);
        time.nanosecond = std::min(static_cast<ULONG>(std::round(fraction * kNanosecondsPerSecond)), kLastNanosecond);
    });
}

HRESULT Time::get_TimeOfDay(LONGLONG* nanoseconds) noexcept {
    RETURN_IF_NULL(nanoseconds);
    return EnsureFields() ? CopyOut(TimeOfDay(m_fields), nanoseconds) : E_FAIL;
}

HRESULT Time::put_TimeOfDay(LONGLONG nanoseconds) noexcept {
    if (nanoseconds < 0 || nanoseconds >= kNanosecondsPerDay) return E_INVALIDARG;
    return Change([&](_WKSDateTime& time) { SetTimeOfDay(time, nanoseconds); });
}

HRESULT Time::SetToLastDayOfMonth() noexcept {
    return Change([](_WKSDateTime& time) { time.day = static_cast<USHORT>(DaysInMonth(time.year, time.month)); });
}

SHORT Time::DayOfWeek() noexcept {
    DATE date = 0;
    const auto decoded = SUCCEEDED(QueryOleTime(&date)) ? DatetimeHelper::FromOADate(date) : std::nullopt;
    return static_cast<SHORT>(decoded ? decoded->wDayOfWeek + 1 : 0);
}

HRESULT Time::get_DayOfYear(SHORT* day) noexcept {
    return CopyOut(SHORT(EnsureFields() ? DayOfYear(m_fields) : 0), day);
}

HRESULT Time::QueryWeekOfMonth(SHORT firstDayOfWeek, SHORT* week) noexcept {
    return CopyOut(SHORT(EnsureFields() ? WeekOfMonth(m_fields, firstDayOfWeek) : 0), week);
}

HRESULT Time::QueryWeekOfYear(SHORT firstDayOfWeek, SHORT* week) noexcept {
    return CopyOut(SHORT(EnsureFields() ? WeekOfYear(m_fields, firstDayOfWeek) : 0), week);
}

// The whole value.

HRESULT Time::SetFromVariant(VARIANT value) noexcept try {
    Variant converted;
    if (value.vt != VT_DATE) RETURN_IF_FAILED(converted.ConvertFrom(value, VT_DATE, VEMOLocale::GetLocale()));
    return SetFromOleTime(value.vt == VT_DATE ? value.date : converted.date);
}
CATCH_RETURN

HRESULT Time::QueryOleTime(DATE* date) noexcept {
    RETURN_IF_NULL(date);
    if (m_held == Held::Fields) {
        const auto encoded = DatetimeHelper::ToOADate(SystemTimeOf(m_fields));
        if (!encoded) return E_FAIL;
        m_oleDate = *encoded;
        m_held = Held::Both;
    }
    return CopyOut(m_oleDate, date);
}

// Any value, NaN too, kept as it is until a field is asked for: hosts store and hand back dates they cannot check.
HRESULT Time::SetFromOleTime(DATE date) noexcept {
    m_oleDate = date;
    m_held = Held::OleDate;
    return S_OK;
}

HRESULT Time::QueryWKSDateTime(_WKSDateTime* fields) noexcept {
    RETURN_IF_NULL(fields);
    return EnsureFields() ? CopyOut(m_fields, fields) : E_FAIL;
}

HRESULT Time::SetFromWKSDateTime(const _WKSDateTime* fields) noexcept {
    RETURN_IF_NULL(fields);
    return Take(LooseFields::Of(*fields).Validated());
}

HRESULT Time::QueryTicks(LONGLONG* ticks) noexcept {
    RETURN_IF_FAILED(CopyOut(0, ticks));
    if (!EnsureFields()) return E_FAIL;
    const Nanoseconds wholeSeconds = MomentOf(m_fields) - m_fields.nanosecond - MomentOf(kFirstMoment);
    return CopyNarrowed(wholeSeconds / kNanosecondsPerTick + RoundToTicks(m_fields.nanosecond), ticks);
}

HRESULT Time::SetFromTicks(LONGLONG ticks) noexcept {
    return Take(AddTimeSpan(kFirstMoment, Nanoseconds(ticks) * kNanosecondsPerTick));
}

HRESULT Time::SetFromCurrentLocalTime() noexcept try { return Take(FieldsOf(GetLocalTime())); }
CATCH_RETURN

HRESULT Time::SetFromCurrentSystemTime() noexcept { return Take(FieldsOf(GetSystemTime())); }

HRESULT Time::ConvertByMachineRule(RuleConversion convert) noexcept try {
    const auto converted = EnsureFields() ? convert(MachineRule(), SystemTimeOf(m_fields)) : std::nullopt;
    if (!converted) return E_FAIL;
    _WKSDateTime fields = FieldsOf(*converted);
    fields.nanosecond = m_fields.nanosecond;
    return SetFromWKSDateTime(&fields);
}
CATCH_RETURN

// Arithmetic.

HRESULT Time::Compare(ITime* other, LONG* order) noexcept {
    RETURN_IF_NULL(order);
    if (!other) return E_INVALIDARG;
    Nanoseconds theirs = 0;
    RETURN_IF_FAILED(ReadMoment(*other, theirs));
    return EnsureFields() ? CopyOut(SignOf(MomentOf(m_fields) - theirs), order) : E_FAIL;
}

HRESULT Time::SubtractTime(ITime* other, ITimeDuration** difference) noexcept {
    RETURN_IF_NULL(difference);
    *difference = nullptr;
    if (!other) return E_INVALIDARG;
    Nanoseconds ours = 0;
    Nanoseconds theirs = 0;
    RETURN_IF_FAILED(ReadMoment(*this, ours));
    RETURN_IF_FAILED(ReadMoment(*other, theirs));
    const auto record = ours >= 0 && theirs >= 0 ? DurationRecordOf(ours - theirs) : std::nullopt;
    return record ? MakeOut<TimeDuration>(difference, *record) : E_INVALIDARG;
}

HRESULT Time::Move(std::optional<Nanoseconds> span) noexcept {
    if (!span) return E_INVALIDARG;
    return EnsureFields() ? Take(AddTimeSpan(m_fields, *span)) : E_FAIL;
}

HRESULT Time::MoveBy(ITimeDuration* duration, int sign) noexcept {
    Nanoseconds span = 0;
    RETURN_IF_FAILED(ReadSpan(duration, span));
    return Move(span * sign);
}

HRESULT Time::AddYears(double years, VARIANT_BOOL keepEndOfMonth, VARIANT_BOOL spillIntoNextMonth,
                       VARIANT_BOOL* dayAdjusted) noexcept {
    if (dayAdjusted) *dayAdjusted = VARIANT_FALSE;
    // A fraction makes it all days, 365 to a year: hosts' schedules were computed so.
    return years == std::trunc(years) ? AddMonths(years * 12, keepEndOfMonth, spillIntoNextMonth, dayAdjusted)
                                      : AddDays(years * 365);
}

HRESULT Time::AddMonths(double months, VARIANT_BOOL keepEndOfMonth, VARIANT_BOOL spillIntoNextMonth,
                        VARIANT_BOOL* dayAdjusted) noexcept {
    if (dayAdjusted) *dayAdjusted = VARIANT_FALSE;
    if (months == 0) return S_OK;
    // A fraction makes it all days, 30 to a month: hosts' schedules were computed so.
    if (months != std::trunc(months)) return AddDays(months * 30);
    if (std::abs(months) > kMostMonths) return E_INVALIDARG;
    if (!EnsureFields()) return E_FAIL;

    const MonthRules rules{keepEndOfMonth == VARIANT_TRUE, spillIntoNextMonth == VARIANT_TRUE};
    bool adjusted = false;
    RETURN_IF_FAILED(Take(AddWholeMonths(m_fields, static_cast<LONGLONG>(months), rules, adjusted)));
    return dayAdjusted ? CopyOut(adjusted, dayAdjusted) : S_OK;
}

// Texts and numbers.

HRESULT Time::QueryTimeString(TimeStringFormat format, BSTR* text) noexcept {
    RETURN_IF_NULL(text);
    *text = nullptr;
    return IsKnown(format) && EnsureFields() ? CopyOut(WriteFixedText(m_fields, format).view(), text) : E_FAIL;
}

HRESULT Time::SetFromTimeString(TimeStringFormat format, BSTR text) noexcept {
    if (View(text).empty()) return E_INVALIDARG;
    return IsKnown(format) ? Take(ReadFixedText(View(text), format).Validated()) : E_FAIL;
}

HRESULT Time::QueryLocaleTimeString(LocaleTimeStringFormat format, BSTR* text) noexcept try {
    RETURN_IF_NULL(text);
    *text = nullptr;
    return EnsureFields() ? CopyOut(TimePicture(format).Write(m_fields, DayOfWeek()), text) : E_FAIL;
}
CATCH_RETURN

HRESULT Time::SetFromLocaleTimeString(LocaleTimeStringFormat format, BSTR text) noexcept try {
    if (!EnsureFields()) return E_FAIL;
    const auto read = text ? TimePicture(format).Read(View(text)).Validated() : std::nullopt;
    if (!read) return E_INVALIDARG;
    const _WKSDateTime& date = format == vemoLocaleLongTime || format == vemoLocaleShortTime ? m_fields : *read;
    const _WKSDateTime& clock = format == vemoLocaleLongDate || format == vemoLocaleShortDate ? m_fields : *read;
    return Take(
        _WKSDateTime{date.year, date.month, date.day, clock.hour, clock.minute, clock.second, clock.nanosecond});
}
CATCH_RETURN

HRESULT Time::QueryPictureTimeString(BSTR picture, LCID locale, BSTR am, BSTR pm, BSTR* text) noexcept try {
    RETURN_IF_NULL(text);
    *text = nullptr;
    if (!EnsureFields()) return E_FAIL;
    return CopyOut(TimePicture(View(picture), locale, View(am), View(pm)).Write(m_fields, DayOfWeek()), text);
}
CATCH_RETURN

HRESULT Time::SetFromPictureTimeString(BSTR picture, LCID locale, BSTR am, BSTR pm, BSTR text) noexcept try {
    if (!text) return E_INVALIDARG;
    return Take(TimePicture(View(picture), locale, View(am), View(pm)).Read(View(text)).Validated());
}
CATCH_RETURN

HRESULT Time::QueryXMLTimeString(ITimeReference* reference, BSTR* text) noexcept try {
    RETURN_IF_NULL(text);
    *text = nullptr;
    if (!EnsureFields()) return E_FAIL;
    LONG offset = 0;
    if (reference && QueryOffsetMinutes(*reference, m_fields, offset) == E_OUTOFMEMORY) return E_OUTOFMEMORY;
    return CopyOut(WriteXmlTime(m_fields, offset).view(), text);
}
CATCH_RETURN

HRESULT Time::SetFromXMLTimeString(BSTR text, LONG* offsetMinutes) noexcept try {
    const auto read = ReadXmlTime(View(text));
    RETURN_IF_FAILED(Take(read ? read->fields.Validated() : std::nullopt));
    return offsetMinutes ? CopyOut(read->offsetMinutes, offsetMinutes) : S_OK;
}
CATCH_RETURN

HRESULT Time::QueryTimeNumber(TimeNumberFormat format, LONGLONG* number) noexcept {
    RETURN_IF_NULL(number);
    return IsKnown(format) && EnsureFields() ? CopyOut(WriteTimeNumber(m_fields, format), number) : E_FAIL;
}

HRESULT Time::SetFromTimeNumber(TimeNumberFormat format, LONGLONG number) noexcept {
    return IsKnown(format) ? Take(ReadTimeNumber(number, format).Validated()) : E_FAIL;
}

// Stored forms and copies.

HRESULT Time::ReadFrom(IStream& stream) {
    RETURN_IF_FAILED(ReadVersionWord(stream, kStreamVersion));
    StoredKind kind = StoredKind::None;
    DATE date = 0;
    _WKSDateTime fields{};
    ReadFields(stream, kind);
    if (kind == StoredKind::OleDate && SUCCEEDED(ReadFields(stream, date))) return SetFromOleTime(date);
    // Not validated: whatever was saved comes back, as stored documents with impossible dates expect.
    if (kind == StoredKind::Fields && SUCCEEDED(ReadFields(stream, fields))) return Take(fields);
    Take(kFirstMoment);
    return E_FAIL;
}

HRESULT Time::WriteTo(IStream& stream, BOOL) {
    const HRESULT result = m_held == Held::OleDate ? WriteFields(stream, kStreamVersion, StoredKind::OleDate, m_oleDate)
                                                   : WriteFields(stream, kStreamVersion, StoredKind::Fields, m_fields);
    return FAILED(result) ? E_FAIL : S_OK;
}

HRESULT Time::Serialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    BString text;
    // Without a reference, so always "+00:00"; reading passes over the offset: documents hold local times as they were.
    RETURN_IF_FAILED(QueryXMLTimeString(nullptr, text.put()));
    return MembersAdded({SetXmlTypeInDocumentNamespace(*data, u"Time"_bstr), data->AddString(u"Value"_bstr, text)});
}

HRESULT Time::ReadXmlMember(IXMLSerializeData& data, BSTR name) noexcept {
    BString text;
    const HRESULT result = ReadMember(data, name, text);
    return text.empty() ? result : SetFromXMLTimeString(text, nullptr);
}

HRESULT Time::Deserialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    RETURN_IF_FAILED(ReadXmlMember(*data, u"Value"_bstr));
    return S_OK;
}

HRESULT Time::Clone(IClone** clone) noexcept {
    RETURN_IF_NULL(clone);
    *clone = nullptr;
    if (!EnsureFields()) return E_FAIL;
    return IsValidDateTime(m_fields) ? MakeOut<Time>(clone, m_fields) : E_INVALIDARG;
}

HRESULT Time::Assign(IClone* source) noexcept {
    const auto other = Query<ITime>(source);
    if (!other) return E_INVALIDARG;
    _WKSDateTime fields{};
    RETURN_IF_FAILED(other->QueryWKSDateTime(&fields));
    return SetFromWKSDateTime(&fields);
}

HRESULT Time::IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept {
    const auto time = Query<ITime>(other);
    _WKSDateTime fields{};
    return CopyOut(time && SUCCEEDED(time->QueryWKSDateTime(&fields)) && EnsureFields() && fields == m_fields, equal);
}

}  // namespace vemo
