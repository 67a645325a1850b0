/*
 * Declares the duration object and its normalising helper. All state is one record of fields. The
 * single-field setters check ranges, whereas whole records are accepted as they come, so readers
 * of the fields must cope with values outside the usual ranges. The Add methods turn their amount
 * into nanoseconds and share one path that adds, normalises and stores.
 */
#pragma once

#include "time/span.h"
#include "time/stored_forms.h"

namespace vemo {

// The starting point for parsing and normalising as well as the reset value; its flag is positive,
// so resetting a negative duration also drops its sign.
inline constexpr TimeDurationRecord kZeroDuration{VARIANT_TRUE, 0, 0, 0, 0, 0, 0};

/// Normalised, with zero positive. Nothing when the days do not fit.
std::optional<TimeDurationRecord> DurationRecordOf(Nanoseconds span) noexcept;

/// A signed span of time. Records and texts are taken as they come, so any field may be out of its range: hosts keep
/// spans such as 36 hours in the fields they chose.
class TimeDuration final : public Component<TimeDuration, TimeObject, ITimeDuration> {
public:
    static constexpr ClassInfo kClass{CLSID_TimeDuration, u"TimeDuration"};

    explicit TimeDuration(const TimeDurationRecord& value = kZeroDuration) noexcept : m_value(value) {}

    HRESULT get_Days(LONG* days) noexcept override { return CopyOut(m_value.days, days); }
    // Only negative days are refused, since the direction belongs to the sign flag.
    HRESULT put_Days(LONG days) noexcept override { return Put(m_value.days, days, INT32_MAX); }
    HRESULT get_Hours(LONG* hours) noexcept override { return CopyOut(m_value.hours, hours); }
    // Stricter than a whole record or a text: 36 hours can arrive through those, but not through
    // this setter.
    HRESULT put_Hours(LONG hours) noexcept override { return Put(m_value.hours, hours, 23); }
    HRESULT get_Minutes(LONG* minutes) noexcept override { return CopyOut(m_value.minutes, minutes); }
    HRESULT put_Minutes(LONG minutes) noexcept override { return Put(m_value.minutes, minutes, 59); }
    HRESULT get_Seconds(LONG* seconds) noexcept override { return CopyOut(m_value.seconds, seconds); }
    HRESULT put_Seconds(LONG seconds) noexcept override { return Put(m_value.seconds, seconds, 59); }
    HRESULT get_Nanoseconds(LONG* count) noexcept override { return CopyOut(m_value.nanoseconds, count); }
    HRESULT put_Nanoseconds(LONG count) noexcept override { return Put(m_value.nanoseconds, count, kLastNanosecond); }
    HRESULT get_Positive(VARIANT_BOOL* positive) noexcept override { return CopyOut(m_value.positive, positive); }
    // Changes the direction only and leaves the fields alone. The flag is not normalised to
    // VARIANT_TRUE or VARIANT_FALSE.
    HRESULT put_Positive(VARIANT_BOOL positive) noexcept override { return Store(m_value.positive, positive); }
    // Hands out the fields as they are held, without carrying: 36 hours stay 36 hours.
    HRESULT QueryTimeDuration(TimeDurationRecord* record) noexcept override { return CopyOut(m_value, record); }
    HRESULT SetTimeDuration(const TimeDurationRecord* record) noexcept override {
        return record ? Take(*record) : E_INVALIDARG;
    }
    HRESULT QueryDurationString(BSTR* text) noexcept override;
    HRESULT SetFromDurationString(BSTR text) noexcept override;
    // Passes through the day conversion, so 1.5 weeks become 10.5 days, that is 10 days and 12
    // hours.
    HRESULT AddWeeks(double weeks) noexcept override { return AddDays(weeks * 7); }
    // Fractions are kept down to the nanosecond and negative amounts subtract. NaN or an amount
    // out of range comes back as an empty span, which ends as E_INVALIDARG with the value
    // unchanged.
    HRESULT AddDays(double days) noexcept override { return AddDurationSpan(SpanOf(days, kNanosecondsPerDay)); }
    HRESULT AddHours(double hours) noexcept override { return AddDurationSpan(SpanOf(hours, kNanosecondsPerHour)); }
    HRESULT AddMinutes(double minutes) noexcept override {
        return AddDurationSpan(SpanOf(minutes, kNanosecondsPerMinute));
    }
    HRESULT AddSeconds(double seconds) noexcept override {
        return AddDurationSpan(SpanOf(seconds, kNanosecondsPerSecond));
    }
    HRESULT AddMilliseconds(double amount) noexcept override {
        return AddDurationSpan(SpanOf(amount, kNanosecondsPerMillisecond));
    }
    // A whole count needs no conversion from a double, so it is added exactly.
    HRESULT AddNanoseconds(LONGLONG nanoseconds) noexcept override { return AddDurationSpan(nanoseconds); }
    // The totals carry the sign and count every field, so -36 hours gives -1.5 days.
    HRESULT QueryTotalDays(double* days) noexcept override { return CopyOut(TotalIn(kNanosecondsPerDay), days); }
    HRESULT QueryTotalHours(double* hours) noexcept override { return CopyOut(TotalIn(kNanosecondsPerHour), hours); }
    HRESULT QueryTotalMinutes(double* total) noexcept override {
        return CopyOut(TotalIn(kNanosecondsPerMinute), total);
    }
    HRESULT QueryTotalSeconds(double* total) noexcept override {
        return CopyOut(TotalIn(kNanosecondsPerSecond), total);
    }
    HRESULT get_DayFraction(double* fraction) noexcept override;
    HRESULT put_DayFraction(double fraction) noexcept override;
    // May be a day or more when the fields are out of range. It fails with E_FAIL once the count
    // no longer fits 64 bits, from 2,562,048 hours on, and ReadSpan then fails for such a duration
    // too.
    HRESULT get_TimeOfDay(LONGLONG* nanoseconds) noexcept override { return CopyNarrowed(TimeOfDay(), nanoseconds); }
    // Accepts 0 up to but not including a full day, and replaces hours, minutes, seconds and
    // nanoseconds while keeping days and sign.
    HRESULT put_TimeOfDay(LONGLONG nanoseconds) noexcept override;
    HRESULT QueryTicks(LONGLONG* ticks) noexcept override;
    // Does not run out of range: even INT64_MAX ticks are about 10.7 million days, well within the
    // days field.
    HRESULT SetFromTicks(LONGLONG ticks) noexcept override;
    HRESULT SetToZero() noexcept override { return Take(kZeroDuration); }
    // A factor of 0 resets to positive zero; a negative one reverses the direction.
    HRESULT Scale(double factor) noexcept override;
    HRESULT AddDuration(ITimeDuration* other) noexcept override { return AddOther(other, 1); }
    // Adds the other span with its sign reversed, so subtracting a longer duration gives a
    // negative one, not an error.
    HRESULT SubtractDuration(ITimeDuration* other) noexcept override { return AddOther(other, -1); }
    HRESULT IsZero(VARIANT_BOOL* zero) noexcept override;
    HRESULT Compare(ITimeDuration* other, LONG* order) noexcept override;

    /// A duration has no XML form, as it never had: documents hold spans as the two times of an extent.
    HRESULT Serialize(IXMLSerializeData*) noexcept override { return E_NOTIMPL; }
    HRESULT Deserialize(IXMLSerializeData*) noexcept override { return E_NOTIMPL; }
    // Copies the fields without normalising them, so the clone is equal by IsEqual and not merely
    // of the same length.
    HRESULT Clone(IClone** clone) noexcept override { return MakeOut<TimeDuration>(clone, m_value); }
    HRESULT Assign(IClone* source) noexcept override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override {
        // Must match what WriteTo writes, the version word followed by the record; a change to the
        // stored form has to change both.
        return CopyOut(sizeof kStreamVersion + sizeof m_value, size);
    }

private:
    // Written ahead of the record and also the newest version that loading accepts, so raising it
    // makes new streams unreadable to code that still has the lower number.
    static constexpr USHORT kStreamVersion = 1;

    // Accepts 0 to `largest`, both included; a refused value leaves the field as it was.
    static HRESULT Put(LONG& field, LONG value, LONG largest) noexcept {
        return value >= 0 && value <= largest ? Store(field, value) : E_INVALIDARG;
    }

    HRESULT ReadFrom(IStream& stream) override;
    HRESULT WriteTo(IStream& stream, BOOL clearDirty) override;

    /// E_INVALIDARG for nothing.
    HRESULT Take(const std::optional<TimeDurationRecord>& value) noexcept;
    // Every Add and Subtract method ends here. An empty span gives E_INVALIDARG and changes
    // nothing.
    HRESULT AddDurationSpan(std::optional<Nanoseconds> span) noexcept;
    HRESULT AddOther(ITimeDuration* other, int sign) noexcept;

    /// Any flag but 0 is positive here, while the text takes all but VARIANT_TRUE as negative: each reads the flag as
    /// it always did, and hosts' stored spans were computed so.
    int Sign() const noexcept { return m_value.positive ? 1 : -1; }
    Nanoseconds TimeOfDay() const noexcept;
    // Ignores the sign flag; multiply by Sign() for the signed span. It can still be negative if a
    // record brought in negative fields.
    Nanoseconds Magnitude() const noexcept { return Nanoseconds(m_value.days) * kNanosecondsPerDay + TimeOfDay(); }
    double TotalIn(LONGLONG unit) const noexcept;

    // Stored in streams as it stands, so a change to the record's layout changes the stored form.
    TimeDurationRecord m_value;
};

}  // namespace vemo
