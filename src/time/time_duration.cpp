/*
 * Implements the arithmetic, text, tick and stream forms of a duration kept as separate fields
 * with a sign flag. Arithmetic joins the fields into one signed 128-bit nanosecond count, works on
 * that and splits the result into normalised fields again. Texts, records and streams bypass that
 * step and keep their fields as given. New whole values go through one function that refuses an
 * empty result, so a failed calculation leaves the old value in place.
 */
#include "time/time_duration.h"

#include <cmath>
#include <tuple>

#include "time/short_text.h"

namespace vemo {
namespace {

// Leaves out the sign and the reserved field, so callers that care about the sign must compare it
// themselves.
auto FieldsOf(const TimeDurationRecord& value) noexcept {
    return std::tuple(value.days, value.hours, value.minutes, value.seconds, value.nanoseconds);
}

// Expects a count from 0 to under a day, since the hours are not wrapped. Days and sign stay as
// they are: 5,400,000,000,001 becomes 1 hour, 30 minutes, 0 seconds and 1 nanosecond.
void SetTimeOfDay(TimeDurationRecord& value, LONGLONG nanoseconds) noexcept {
    value.hours = static_cast<LONG>(nanoseconds / kNanosecondsPerHour);
    value.minutes = static_cast<LONG>(nanoseconds / kNanosecondsPerMinute % 60);
    value.seconds = static_cast<LONG>(nanoseconds / kNanosecondsPerSecond % 60);
    value.nanoseconds = static_cast<LONG>(nanoseconds % kNanosecondsPerSecond);
}

/// The fields stay as written: "PT36H" has 36 hours.
std::optional<TimeDurationRecord> ParseDuration(StringView text) noexcept {
    TimeDurationRecord value = kZeroDuration;
    if (text.starts_with(u'-')) {
        value.positive = VARIANT_FALSE;
        text.remove_prefix(1);
    }
    // Drops one leading character that is not a digit, normally the "P", without checking which it
    // is.
    if (!text.empty() && !IsDigit(text[0])) text.remove_prefix(1);

    LONGLONG days = 0;
    // Stopping once the days pass INT32_MAX keeps the sum far from overflowing 64 bits; the check
    // after the loop then refuses the text. Years and months are folded into days at 365 and 30,
    // so "P1Y2M3D" gives 428 days.
    for (bool inTime = false; days <= INT32_MAX;) {
        const StringView digits = LeadingDigits(text);
        // Ends the loop when the text is used up or only digits are left, which also guarantees
        // that a designator exists at the index read below.
        if (digits.size() == text.size()) break;
        const LONGLONG number = AsInt64(digits);
        if (number > INT32_MAX) return std::nullopt;
        const char16_t designator = text[digits.size()];
        text.remove_prefix(digits.size() + 1);

        switch (designator) {
            case u'Y': days += number * 365; break;
            case u'D': days += number; break;
            // The flag matters only for "M": "P2M" is 60 days, while "PT2M" is 2 minutes.
            case u'T': inTime = true; break;
            case u'H': value.hours = static_cast<LONG>(number); break;
            case u'S': value.seconds = static_cast<LONG>(number); break;
            case u'M':
                if (inTime)
                    value.minutes = static_cast<LONG>(number);
                else
                    days += number * 30;
                break;
            // The digits before the point are the seconds: "PT1.5S" gives 1 second and 500,000,000
            // nanoseconds.
            case u'.': {
                const StringView fraction = LeadingDigits(text);
                // Only seconds may have a fraction.
                if (text.substr(fraction.size(), 1).find_first_of(u"YMWDTH") == 0) return std::nullopt;
                value.seconds = static_cast<LONG>(number);
                value.nanoseconds = static_cast<LONG>(FractionToNanoseconds(fraction));
                // A fraction such as .9999999995 rounds up to a whole second; it is refused, not
                // carried into the seconds.
                if (value.nanoseconds > static_cast<LONG>(kLastNanosecond)) return std::nullopt;
                // Emptying the text ends the loop on its next pass, as a fraction closes the
                // duration.
                text = {};
                break;
            }
            default: return std::nullopt;
        }
    }
    if (days > INT32_MAX) return std::nullopt;
    value.days = static_cast<LONG>(days);
    return value;
}

}  // namespace

// Works on the magnitude and keeps the sign apart, so a span of -36 hours becomes 1 day and 12
// hours with the flag negative.
std::optional<TimeDurationRecord> DurationRecordOf(Nanoseconds span) noexcept {
    const Nanoseconds magnitude = span < 0 ? -span : span;
    const Nanoseconds days = magnitude / kNanosecondsPerDay;
    if (days > INT32_MAX) return std::nullopt;
    TimeDurationRecord value = kZeroDuration;
    value.positive = ToVariantBool(span >= 0);
    value.days = static_cast<LONG>(days);
    SetTimeOfDay(value, static_cast<LONGLONG>(magnitude - days * kNanosecondsPerDay));
    return value;
}

// On nothing, the current value stays as it was. The reserved field is cleared here so that a
// caller's leftover content is neither kept nor written to a stream.
HRESULT TimeDuration::Take(const std::optional<TimeDurationRecord>& value) noexcept {
    if (!value) return E_INVALIDARG;
    m_value = *value;
    m_value.reserved = 0;
    return S_OK;
}

// Not limited to a day: 36 in the hours field gives 129,600 seconds' worth. The seconds are summed
// in 64 bits, which hold any field values, and only then widened for the nanoseconds.
Nanoseconds TimeDuration::TimeOfDay() const noexcept {
    const LONGLONG seconds = (m_value.hours * 60LL + m_value.minutes) * 60 + m_value.seconds;
    return Nanoseconds(seconds) * kNanosecondsPerSecond + m_value.nanoseconds;
}

double TimeDuration::TotalIn(LONGLONG unit) const noexcept {
    double total = 0;
    for (const auto& [count, size] : {std::pair{m_value.days, kNanosecondsPerDay},
                                      {m_value.hours, kNanosecondsPerHour},
                                      {m_value.minutes, kNanosecondsPerMinute},
                                      {m_value.seconds, kNanosecondsPerSecond},
                                      {m_value.nanoseconds, 1}}) {
        // The larger unit is divided by the smaller, so the ratio is a whole number that a double
        // holds exactly. 1 day and 12 hours in days is 1 + 12 / 24 = 1.5; in hours it is 24 + 12 =
        // 36.
        const auto ratio = static_cast<double>(std::max(size, unit)) / static_cast<double>(std::min(size, unit));
        total += size >= unit ? count * ratio : count / ratio;
    }
    return total * Sign();
}

// Writes every field down to seconds even when zero, so a zero duration reads "P0DT0H0M0S"; only
// the fraction is optional.
HRESULT TimeDuration::QueryDurationString(BSTR* out) noexcept {
    ShortText text;
    if (m_value.positive != VARIANT_TRUE) text.Add(u'-');
    text.Add(u'P').AddNumber(m_value.days).Add(u'D').Add(u'T').AddNumber(m_value.hours).Add(u'H');
    text.AddNumber(m_value.minutes).Add(u'M').AddNumber(m_value.seconds);
    if (m_value.nanoseconds != 0) text.AddFraction(m_value.nanoseconds);
    return CopyOut(text.Add(u'S').view(), out);
}

HRESULT TimeDuration::SetFromDurationString(BSTR text) noexcept {
    // Resetting first means that a text that cannot be parsed leaves the duration at zero, not at
    // its old value.
    SetToZero();
    return Take(ParseDuration(View(text)));
}

// Reaches 1 or more when the fields below days add up to a day: 36 hours give 1.5, which the
// setter would refuse.
HRESULT TimeDuration::get_DayFraction(double* fraction) noexcept {
    return CopyOut(static_cast<double>(TimeOfDay()) / kNanosecondsPerDay, fraction);
}

HRESULT TimeDuration::put_DayFraction(double fraction) noexcept {
    // Written as a negated range so that NaN is refused as well.
    if (!(fraction >= 0 && fraction < 1)) return E_INVALIDARG;
    return put_TimeOfDay(static_cast<LONGLONG>(fraction * kNanosecondsPerDay));
}

HRESULT TimeDuration::put_TimeOfDay(LONGLONG nanoseconds) noexcept {
    if (nanoseconds < 0 || nanoseconds >= kNanosecondsPerDay) return E_INVALIDARG;
    SetTimeOfDay(m_value, nanoseconds);
    return S_OK;
}

HRESULT TimeDuration::QueryTicks(LONGLONG* ticks) noexcept {
    // Whole seconds divide into ticks exactly, so only the nanoseconds field needs rounding. The
    // sign is applied last: 1 second and 150 nanoseconds give 10,000,002 ticks, and the same
    // negative duration gives -10,000,002.
    const Nanoseconds wholeSeconds = Magnitude() - m_value.nanoseconds;
    return CopyNarrowed((wholeSeconds / kNanosecondsPerTick + RoundToTicks(m_value.nanoseconds)) * Sign(), ticks);
}

HRESULT TimeDuration::SetFromTicks(LONGLONG ticks) noexcept {
    return Take(DurationRecordOf(Nanoseconds(ticks) * kNanosecondsPerTick));
}

HRESULT TimeDuration::Scale(double factor) noexcept {
    if (factor == 0) return SetToZero();
    // Days and time of day are scaled apart to keep precision, and the fraction of a day moves
    // into the rest. 1 day and 12 hours times 1.5 gives 1 whole day and a rest of 12 + 18 = 30
    // hours, so 2 days and 6 hours.
    const double days = m_value.days * std::abs(factor);
    const double wholeDays = std::trunc(days);
    const double rest = (days - wholeDays) * kNanosecondsPerDay + static_cast<double>(TimeOfDay()) * std::abs(factor);
    const auto isInRange = [](double count) { return count >= 0 && count < INT32_MAX + 1.0; };
    // Guards the casts below: NaN, infinite and negative counts fail here, while a sum with too
    // many days is caught by the conversion to a record.
    if (!isInRange(wholeDays) || !isInRange(rest / kNanosecondsPerDay)) return E_INVALIDARG;

    auto scaled =
        DurationRecordOf(static_cast<Nanoseconds>(wholeDays) * kNanosecondsPerDay + static_cast<Nanoseconds>(rest));
    // The conversion saw only a magnitude and marked it positive, so the sign is put back here,
    // flipped for a negative factor.
    if (scaled) scaled->positive = factor < 0 ? ToVariantBool(m_value.positive != VARIANT_TRUE) : m_value.positive;
    return Take(scaled);
}

// The result is normalised even when the old fields were not: 36 hours plus 0 becomes 1 day and 12
// hours.
HRESULT TimeDuration::AddDurationSpan(std::optional<Nanoseconds> span) noexcept {
    return Take(span ? DurationRecordOf(Magnitude() * Sign() + *span) : std::nullopt);
}

HRESULT TimeDuration::AddOther(ITimeDuration* other, int sign) noexcept {
    Nanoseconds span = 0;
    // The other span is read in full before this object changes, so a duration can be added to
    // itself or subtracted from itself.
    RETURN_IF_FAILED(ReadSpan(other, span));
    return AddDurationSpan(span * sign);
}

// Tests each field, not the total, and ignores the sign: 1 hour with -60 minutes is not zero.
HRESULT TimeDuration::IsZero(VARIANT_BOOL* zero) noexcept {
    return CopyOut(FieldsOf(m_value) == FieldsOf(kZeroDuration), zero);
}

// Orders by total length, so 36 hours and 1 day 12 hours compare as 0 although IsEqual tells them
// apart.
HRESULT TimeDuration::Compare(ITimeDuration* other, LONG* order) noexcept {
    RETURN_IF_NULL(order);
    Nanoseconds theirs = 0;
    RETURN_IF_FAILED(ReadSpan(other, theirs));
    return CopyOut(SignOf(Magnitude() * Sign() - theirs), order);
}

HRESULT TimeDuration::Assign(IClone* source) noexcept {
    const auto other = Query<ITimeDuration>(source);
    if (!other) return E_INVALIDARG;
    TimeDurationRecord value{};
    // Copies the record rather than the span, so the fields keep the split chosen in the source.
    RETURN_IF_FAILED(other->QueryTimeDuration(&value));
    return Take(value);
}

// The sign counts also for a duration of zero ("P" and "-P" differ): hosts keep the sign of a difference.
HRESULT TimeDuration::IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept {
    // An object that is no duration is an ordinary "not equal", not a failure.
    RETURN_IF_FAILED(CopyOut(false, equal));
    const auto duration = Query<ITimeDuration>(other);
    if (!duration) return S_OK;
    TimeDurationRecord value{};
    RETURN_IF_FAILED(duration->QueryTimeDuration(&value));
    return CopyOut(value.positive == m_value.positive && FieldsOf(value) == FieldsOf(m_value), equal);
}

HRESULT TimeDuration::ReadFrom(IStream& stream) {
    // Read into a local first, so a short or newer stream leaves the current value alone.
    TimeDurationRecord value{};
    RETURN_IF_FAILED(ReadVersionWord(stream, kStreamVersion));
    return FAILED(ReadFields(stream, value)) ? E_FAIL : Take(value);
}

// Must write the version and the record in the order in which ReadFrom takes them. The dirty flag
// is ignored because these objects always count as dirty.
HRESULT TimeDuration::WriteTo(IStream& stream, BOOL) {
    return FAILED(WriteFields(stream, kStreamVersion, m_value)) ? E_FAIL : S_OK;
}

}  // namespace vemo
