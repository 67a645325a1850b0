/*
 * Keeps a local time together with its offset from UTC, and moves both between properties, a
 * binary stream, XML and JSON. The offset is held as hours and minutes, but the stream and the
 * arithmetic use one signed number of minutes. Setting the offset relabels the local time and so
 * changes the instant, while the Change methods move the local time as well and keep the instant.
 * New offsets from the setters and readers pass one range check before they are stored.
 */
#include "time/timestamp_offset.h"

#include <cfloat>
#include <cmath>

#include "hubkit/datetime_helper.h"

namespace vemo {
namespace {

// 1439 minutes, the same limit as 23 hours and 59 minutes in IsValidOffset.
constexpr SHORT kLargestOffset = 23 * 60 + 59;

// The hours carry the sign, so the minutes must not be negative beside them: -5 and 30 is valid,
// -5 and -30 is not. With 0 hours there is no sign to carry, and the minutes may run from -59 to
// 59.
constexpr bool IsValidOffset(LONG hours, LONG minutes) noexcept {
    return hours >= -23 && hours <= 23 && minutes <= 59 && minutes >= (hours == 0 ? -59 : 0);
}

constexpr SHORT InMinutes(SHORT hours, SHORT minutes) noexcept {
    // Minutes count in the direction of the hours: -5 and 30 give -300 - 30 = -330. With 0 hours
    // they keep their own sign, so 0 and -30 give -30.
    return static_cast<SHORT>(hours * 60 + (hours < 0 ? -minutes : minutes));
}

struct Value {
    DATE timestamp = 0;
    SHORT hours = 0;
    SHORT minutes = 0;
};

// Asks for the interface and not the class, so Assign and IsEqual work with another implementation
// of it. Both get the values here before they change or answer anything.
HRESULT ReadValue(IClone* object, Value& value) noexcept {
    const auto other = Query<ITimestampOffset>(object);
    if (!other) return E_INVALIDARG;
    RETURN_IF_FAILED(other->get_Timestamp(&value.timestamp));
    RETURN_IF_FAILED(other->get_HoursOffset(&value.hours));
    return other->get_MinutesOffset(&value.minutes);
}

bool AreClose(DATE a, DATE b) noexcept {
    const double distance = std::abs(a - b);
    // Equal infinities need the first test, since their difference is not a number. The finite
    // test keeps an infinity from being close to an ordinary date, as its tolerance would be
    // infinite too. For a date near 45000 the tolerance is about 1e-11 days, or just under a
    // microsecond.
    return a == b || (std::isfinite(distance) && distance <= std::max(std::abs(a), std::abs(b)) * DBL_EPSILON);
}

// Turns a member that is absent into E_FAIL, so that a value left at 0 is not mistaken for one
// that was read.
template <class T>
HRESULT ReadRequired(IJSONObject& source, HRESULT (IJSONObject::*get)(BSTR, T*, VARIANT_BOOL*) noexcept, BSTR name,
                     T& value) noexcept {
    VARIANT_BOOL found = VARIANT_FALSE;
    RETURN_IF_FAILED((source.*get)(name, &value, &found));
    return found ? S_OK : E_FAIL;
}

}  // namespace

SHORT TimestampOffset::OffsetInMinutes() const noexcept { return InMinutes(m_hours, m_minutes); }

// Takes LONG so that the check sees the number before it is narrowed: 65537 hours from JSON would
// otherwise become 1. A refused pair leaves the old offset.
HRESULT TimestampOffset::TakeOffset(LONG hours, LONG minutes) noexcept {
    if (!IsValidOffset(hours, minutes)) return E_INVALIDARG;
    m_hours = static_cast<SHORT>(hours);
    m_minutes = static_cast<SHORT>(minutes);
    return S_OK;
}

HRESULT TimestampOffset::QueryOffset(SHORT* hours, SHORT* minutes) noexcept {
    RETURN_IF_NULL(hours && minutes);
    *hours = m_hours;
    *minutes = m_minutes;
    return S_OK;
}

HRESULT TimestampOffset::put_OffsetInMinutes(SHORT minutes) noexcept {
    if (std::abs(minutes) > kLargestOffset) return E_INVALIDARG;
    // Division rounds toward zero, so -330 gives -5 hours and a remainder of -30, stored as 30.
    // For -30 the hours are 0, and the minutes must keep the sign.
    const int hours = minutes / 60;
    return TakeOffset(hours, hours == 0 ? minutes : std::abs(minutes % 60));
}

HRESULT TimestampOffset::QueryUTCTimestamp(DATE* timestamp) noexcept {
    // The timestamp is local, so the offset is taken away: 14:00 at +02:00 is 12:00 UTC.
    return CopyOut(DatetimeHelper::OffsetTimestamp(m_timestamp, static_cast<SHORT>(-OffsetInMinutes())), timestamp);
}

HRESULT TimestampOffset::ChangeOffsetInMinutes(SHORT minutes) noexcept {
    // Must be worked out before the new offset is stored. From +01:00 to +03:00 it is 180 - 60 =
    // 120, so 12:00 becomes 14:00. It is used only once the new offset has been accepted, and then
    // it fits a SHORT.
    const auto change = static_cast<SHORT>(minutes - OffsetInMinutes());
    RETURN_IF_FAILED(put_OffsetInMinutes(minutes));
    m_timestamp = DatetimeHelper::OffsetTimestamp(m_timestamp, change);
    return S_OK;
}

HRESULT TimestampOffset::ChangeOffset(SHORT hours, SHORT minutes) noexcept {
    // The pair is checked before it is added up, because the sum would hide a malformed one: 1
    // hour and 90 minutes would pass as 150.
    return IsValidOffset(hours, minutes) ? ChangeOffsetInMinutes(InMinutes(hours, minutes)) : E_INVALIDARG;
}

HRESULT TimestampOffset::Assign(IClone* source) noexcept {
    Value value;
    RETURN_IF_FAILED(ReadValue(source, value));
    m_timestamp = value.timestamp;
    m_hours = value.hours;
    m_minutes = value.minutes;
    return S_OK;
}

// Compares what is held, not the instant: 12:00 at +01:00 and 13:00 at +02:00 are unequal. An
// object without the interface gets E_INVALIDARG, not a false answer.
HRESULT TimestampOffset::IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept {
    RETURN_IF_NULL(equal);
    Value value;
    RETURN_IF_FAILED(ReadValue(other, value));
    return CopyOut(value.hours == m_hours && value.minutes == m_minutes && AreClose(value.timestamp, m_timestamp),
                   equal);
}

// S_FALSE for another object, where the other time values answer S_OK: hosts written for it test the result code.
HRESULT TimestampOffset::IsIdentical(IClone* other, VARIANT_BOOL* identical) noexcept {
    RETURN_IF_FAILED(CopyOut(IsSameObject(AsUnknown(), other), identical));
    return *identical ? S_OK : S_FALSE;
}

// Every reader keeps the new timestamp when it refuses the offset: hosts still read the instant of a bad record.
HRESULT TimestampOffset::ReadFrom(IStream& stream) {
    SHORT version = 0;
    SHORT offset = 0;
    RETURN_IF_FAILED(ReadFields(stream, version));
    if (version > kStreamVersion) return E_FAIL;
    RETURN_IF_FAILED(ReadFields(stream, m_timestamp, offset));
    return put_OffsetInMinutes(offset);
}

HRESULT TimestampOffset::WriteTo(IStream& stream, BOOL) {
    // The offset goes out as one number, and put_OffsetInMinutes splits it into the same hours and
    // minutes on reading.
    return WriteFields(stream, kStreamVersion, m_timestamp, OffsetInMinutes());
}

HRESULT TimestampOffset::Serialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    return MembersAdded({SetXmlType(*data, u"TimestampOffset"_bstr), data->AddDate(u"Timestamp"_bstr, m_timestamp),
                         data->AddShort(u"HoursOffset"_bstr, m_hours),
                         data->AddShort(u"MinutesOffset"_bstr, m_minutes)});
}

HRESULT TimestampOffset::Deserialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    // An offset member that is not filled in counts as 0, whereas FromJSON requires all three
    // values.
    SHORT hours = 0;
    SHORT minutes = 0;
    RETURN_IF_FAILED(ReadDateMember(*data, u"Timestamp"_bstr, m_timestamp));
    RETURN_IF_FAILED(ReadMember(*data, u"HoursOffset"_bstr, hours));
    RETURN_IF_FAILED(ReadMember(*data, u"MinutesOffset"_bstr, minutes));
    return TakeOffset(hours, minutes);
}

HRESULT TimestampOffset::ToJSON(IPropertySet*, IJSONObject* target) noexcept {
    RETURN_IF_NULL(target);
    return MembersAdded({target->AddString(u"type"_bstr, u"TimestampOffset"_bstr),
                         target->AddDate(u"timestamp"_bstr, m_timestamp), target->AddLong(u"hoursOffset"_bstr, m_hours),
                         target->AddLong(u"minutesOffset"_bstr, m_minutes)});
}

HRESULT TimestampOffset::FromJSON(IPropertySet*, IJSONObject* source) noexcept {
    RETURN_IF_NULL(source);
    DATE timestamp = 0;
    LONG hours = 0;
    LONG minutes = 0;
    RETURN_IF_FAILED(ReadRequired(*source, &IJSONObject::GetValueAsDate, u"timestamp"_bstr, timestamp));
    RETURN_IF_FAILED(ReadRequired(*source, &IJSONObject::GetValueAsLong, u"hoursOffset"_bstr, hours));
    RETURN_IF_FAILED(ReadRequired(*source, &IJSONObject::GetValueAsLong, u"minutesOffset"_bstr, minutes));
    // Reached only when all three members were found, so incomplete JSON leaves the old timestamp
    // in place.
    m_timestamp = timestamp;
    return TakeOffset(hours, minutes);
}

}  // namespace vemo
