/*
 * Keeps a start, an end and an empty flag in one range, changes them by setting, union and
 * intersection, and stores them as a stream, XML or JSON. SetExtent, Union and Intersect put new
 * ends in place through TakeEnds, which clones them and clears the flag. A null end leaves that
 * side open, and this is not the same as empty: without ends and without the flag, the extent is
 * unbounded. The stored forms therefore carry the flag beside the ends.
 */
#include "time/time_extent.h"

#include "time/time_duration.h"

namespace vemo {
namespace {

bool HasMember(IJSONObject& source, BSTR name) noexcept {
    VARIANT_BOOL exists = VARIANT_FALSE;
    return SUCCEEDED(source.MemberExists(name, &exists)) && exists;
}

}  // namespace

HRESULT TimeExtent::TakeEnds(ComPtr<ITime> start, ComPtr<ITime> end) noexcept {
    // The pointer comparison spares a clone of an end that is already held. Both clones are made
    // before the range is touched, so a failure leaves the extent as it was.
    if (start != m_range.start) RETURN_IF_FAILED(CloneOf(start.get(), start));
    if (end != m_range.end) RETURN_IF_FAILED(CloneOf(end.get(), end));
    m_range = {std::move(start), std::move(end), false};
    return S_OK;
}

HRESULT TimeExtent::SetExtent(ITime* start, ITime* end) noexcept {
    TimeOrder order;
    if (order.IsAfter(start, end)) return E_INVALIDARG;
    // IsAfter cannot report a failed comparison itself, so the result is checked before the ends
    // are taken.
    RETURN_IF_FAILED(order.Result());
    return TakeEnds(start, end);
}

HRESULT TimeExtent::QueryTimeDuration(ITimeDuration** duration) noexcept {
    RETURN_IF_NULL(duration);
    *duration = nullptr;
    // With an open side the answer is S_OK and a null duration, even for an empty extent. An empty
    // extent that still has both ends gives a default-made TimeDuration and S_FALSE.
    if (!m_range.start || !m_range.end) return S_OK;
    if (!m_range.empty) return m_range.end->SubtractTime(m_range.start.get(), duration);
    RETURN_IF_FAILED(MakeOut<TimeDuration>(duration));
    return S_FALSE;
}

HRESULT TimeExtent::Union(ITimeValue* other) noexcept {
    RETURN_IF_FAILED(CheckReference(other));
    // An unbounded extent cannot grow, so the other value is not even read.
    if (!m_range.empty && !m_range.start && !m_range.end) return S_OK;
    TimeRange theirs;
    RETURN_IF_FAILED(ReadRange(other, theirs));
    if (theirs.empty) return S_OK;
    // The ends kept by an empty extent must not take part in the union.
    if (m_range.empty) return TakeEnds(theirs.start, theirs.end);

    TimeOrder order;
    // The earlier start and the later end win: 1 to 5 and 3 to 9 give 1 to 9. A side that is open
    // in the other becomes open here. Both references may point into m_range, which is why
    // TakeEnds takes its arguments by value.
    const auto& start = !theirs.start || order.IsAfter(m_range.start, theirs.start) ? theirs.start : m_range.start;
    const auto& end = !theirs.end || order.IsBefore(m_range.end, theirs.end) ? theirs.end : m_range.end;
    RETURN_IF_FAILED(order.Result());
    return TakeEnds(start, end);
}

HRESULT TimeExtent::Intersect(ITimeValue* other) noexcept {
    RETURN_IF_FAILED(CheckReference(other));
    if (m_range.empty) return S_OK;
    TimeRange theirs;
    RETURN_IF_FAILED(ReadRange(other, theirs));
    TimeOrder order;
    // The comparisons are strict, so extents that share one moment still meet: 1 to 5 and 5 to 9
    // give 5 to 5. With 1 to 4 and 5 to 9 the flag is set and the ends 1 and 4 stay.
    if (theirs.empty || order.IsAfter(m_range.start, theirs.end) || order.IsBefore(m_range.end, theirs.start))
        return put_Empty(VARIANT_TRUE);

    // The later start and the earlier end win, and an open side gives way to the other's: 1 to 5
    // and 3 to 9 give 3 to 5.
    const auto& start = !m_range.start || order.IsBefore(m_range.start, theirs.start) ? theirs.start : m_range.start;
    const auto& end = !m_range.end || order.IsAfter(m_range.end, theirs.end) ? theirs.end : m_range.end;
    RETURN_IF_FAILED(order.Result());
    return TakeEnds(start, end);
}

HRESULT TimeExtent::Clone(IClone** clone) noexcept try {
    RETURN_IF_NULL(clone);
    *clone = nullptr;
    return CloneInto(*Make<TimeExtent>(), clone);
}
CATCH_RETURN

HRESULT TimeExtent::GetSizeMax(ULARGE_INTEGER* size) noexcept {
    const ULARGE_INTEGER times = SizeMaxOf(m_range.start.get()) + SizeMaxOf(m_range.end.get());
    // The terms follow WriteTo, with one byte for the flag at the end. A new stored field has to
    // be added in both.
    return CopyOut(sizeof kStreamVersion + times + SizeMaxOf(m_reference.get()) + sizeof(BYTE), size);
}

HRESULT TimeExtent::ReadFrom(IStream& stream) {
    SHORT version = 0;
    RETURN_IF_FAILED(ReadVersionWord(stream, kStreamVersion, &version));
    RETURN_IF_FAILED(LoadObject(m_range.start, stream));
    RETURN_IF_FAILED(LoadObject(m_range.end, stream));
    RETURN_IF_FAILED(LoadObject(m_reference, stream));
    // Streams of another accepted version hold no flag, so there an extent without ends counts as
    // empty.
    BYTE empty = !m_range.start && !m_range.end;
    if (version == kStreamVersion && FAILED(ReadFields(stream, empty))) return E_FAIL;
    return Store(m_range.empty, empty != 0);
}

HRESULT TimeExtent::WriteTo(IStream& stream, BOOL clearDirty) {
    RETURN_IF_FAILED(WriteVersionWord(stream, kStreamVersion));
    RETURN_IF_FAILED(SaveObject(m_range.start.get(), stream, clearDirty));
    RETURN_IF_FAILED(SaveObject(m_range.end.get(), stream, clearDirty));
    RETURN_IF_FAILED(SaveObject(m_reference.get(), stream, clearDirty));
    return WriteFields(stream, BYTE{m_range.empty});
}

HRESULT TimeExtent::Serialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    RETURN_IF_FAILED(StartXml(*data, u"TimeExtent"_bstr));
    RETURN_IF_FAILED(AddXmlTime(*data, u"StartTime"_bstr, m_range.start));
    RETURN_IF_FAILED(AddXmlTime(*data, u"EndTime"_bstr, m_range.end));
    return OnlyOutOfMemory(data->AddBoolean(u"Empty"_bstr, ToVariantBool(m_range.empty)));
}

HRESULT TimeExtent::Deserialize(IXMLSerializeData* data) noexcept try {
    RETURN_IF_NULL(data);
    ComPtr<ITimeReference> reference;
    TimeRange range;
    RETURN_IF_FAILED(ReadXmlReference(*data, reference));
    RETURN_IF_FAILED(ReadXmlTime(*data, u"StartTime"_bstr, range.start));
    RETURN_IF_FAILED(ReadXmlTime(*data, u"EndTime"_bstr, range.end));
    range.empty = !range.start && !range.end;
    RETURN_IF_FAILED(ReadMember(*data, u"Empty"_bstr, range.empty));
    // Both members are replaced after the last read, so a failed read changes neither.
    m_reference = reference;
    return Store(m_range, range);
}
CATCH_RETURN

HRESULT TimeExtent::ToJSON(IPropertySet* options, IJSONObject* target) noexcept {
    if (!target) return E_INVALIDARG;
    RETURN_IF_FAILED(StartJson(options, *target, u"TimeExtent"_bstr));
    RETURN_IF_FAILED(AddJsonTime(*target, u"start"_bstr, m_range.start));
    RETURN_IF_FAILED(AddJsonTime(*target, u"end"_bstr, m_range.end));
    return OnlyOutOfMemory(target->AddBoolean(u"empty"_bstr, ToVariantBool(m_range.empty)));
}

HRESULT TimeExtent::FromJSON(IPropertySet* options, IJSONObject* source) noexcept try {
    if (!source) return E_INVALIDARG;
    TimeRange range;
    RETURN_IF_FAILED(ReadJsonTime(*source, u"start"_bstr, range.start));
    RETURN_IF_FAILED(ReadJsonTime(*source, u"end"_bstr, range.end));
    if (HasMember(*source, u"empty"_bstr)) {
        VARIANT_BOOL empty = VARIANT_FALSE;
        VARIANT_BOOL found = VARIANT_FALSE;
        RETURN_IF_FAILED(source->GetValueAsBoolean(u"empty"_bstr, &empty, &found));
        // A member that is there but yields no boolean leaves the present flag in force.
        range.empty = found ? empty == VARIANT_TRUE : m_range.empty;
    } else {
        // Presence counts, not the value: a source with neither member becomes empty, while one
        // that names a start does not, even if it holds no time.
        range.empty = !HasMember(*source, u"start"_bstr) && !HasMember(*source, u"end"_bstr);
    }
    RETURN_IF_FAILED(ReadJsonReference(options, *source));
    return Store(m_range, range);
}
CATCH_RETURN

}  // namespace vemo
