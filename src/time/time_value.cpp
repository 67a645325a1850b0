/*
 * Does for instants and extents what both need: changing the zone, relating, copying and storing.
 * A value is the times in `m_range`, read in the zone of `m_reference`; either may be missing.
 * Another value, even one of a foreign class, is first read into a `TimeRange` by ReadRange and
 * then handled alike. Projections work on copies of the times and take over a new reference only
 * after those are stored. The XML and JSON steps are pieces for derived classes to put together.
 */
#include "time/time_value.h"

#include "hubkit/datetime_helper.h"
#include "hubkit/js_time.h"
#include "time/date_time.h"
#include "time/time_reference.h"

namespace vemo {
namespace {

constexpr BSTR kReferenceName = u"TimeReference"_bstr;

/// Replaces a reference to "system" by one to the machine's zone, when that can be had.
HRESULT ResolveSystem(ComPtr<ITimeReference>& reference) noexcept {
    BString id;
    if (reference) RETURN_IF_FAILED(OnlyOutOfMemory(reference->get_TimeZoneIanaID(id.put())));
    if (!IsSystemZoneId(id.view())) return S_OK;
    ComPtr<ITimeZoneFactory3> factory;
    ComPtr<ITimeReference> local;
    // `reference` is overwritten only once `local` exists, so without a factory or a local zone
    // the caller goes on with the "system" reference.
    HRESULT result = CreateOrFail(factory, CLSID_TimeZoneFactory);
    if (factory) result = factory->CreateLocalTimeReference(VARIANT_TRUE, local.put());
    if (local) reference = local;
    return OnlyOutOfMemory(result);
}

}  // namespace

// Does not move the times: 12:00 stays 12:00 and is merely read in the new zone, where ProjectTo
// would convert it. A failure leaves the old reference, as the work is done on a second pointer.
HRESULT TimeValue::SetReference(ITimeReference* reference) noexcept {
    ComPtr<ITimeReference> resolved = reference;
    RETURN_IF_FAILED(ResolveSystem(resolved));
    m_reference = std::move(resolved);
    return S_OK;
}

HRESULT TimeValue::ProjectTo(ITimeReference* target) noexcept {
    if (!target || !m_reference || (!m_range.start && !m_range.end)) return S_FALSE;
    ComPtr<ITimeReference> adopted = target;
    // Has to come before ChangeTimes: a failure after it would leave moved times under the old
    // reference.
    RETURN_IF_FAILED(ResolveSystem(adopted));
    const HRESULT result = ChangeTimes(kStartFirst, [&](ITime& time) { return m_reference->Project(&time, target); });
    // Adopted only when the times moved: hosts keep their own reference object when the zone is the same.
    if (result == S_OK) m_reference = std::move(adopted);
    return result;
}

HRESULT TimeValue::ProjectToUtc() noexcept {
    // Made once and kept. It precedes the test for times, so a failing factory is reported even
    // when there is nothing to project.
    if (!m_utcReference) {
        ComPtr<ITimeZoneFactory3> factory;
        RETURN_IF_FAILED(CreateOrFail(factory, CLSID_TimeZoneFactory));
        RETURN_IF_FAILED(factory->CreateTimeReferenceFromIanaID(u"UTC"_bstr, m_utcReference.put()));
    }
    if (!m_reference || (!m_range.start && !m_range.end)) return S_FALSE;
    const HRESULT result = ChangeTimes(kStartFirst, [&](ITime& time) { return m_reference->ProjectToUTC(&time); });
    if (result == S_OK) m_reference = m_utcReference;
    return result;
}

// The held times are taken as UTC and moved into the zone of `m_reference`, which stays. After
// ProjectToUtc that is UTC itself, so the wanted zone must be set again first.
HRESULT TimeValue::ProjectFromUtc() noexcept {
    if (!m_reference || (!m_range.start && !m_range.end)) return S_FALSE;
    return ChangeTimes(kStartFirst, [&](ITime& time) { return m_reference->ProjectFromUTC(&time); });
}

HRESULT TimeValue::CheckReference(ITimeValue* other) const noexcept {
    if (!other) return E_INVALIDARG;
    ComPtr<ITimeReference> reference;
    if (m_reference) other->get_TimeReference(reference.put());
    if (!reference || reference == m_reference) return S_OK;

    const auto ours = Query<IClone>(m_reference);
    const auto theirs = Query<IClone>(reference);
    // Starts as true, so references that cannot be compared for want of IClone pass as the same.
    VARIANT_BOOL equal = VARIANT_TRUE;
    if (ours && theirs) RETURN_IF_FAILED(OnlyOutOfMemory(ours->IsEqual(theirs.get(), &equal)));
    return equal ? S_OK : E_INVALIDARG;
}

// `range` may end up sharing the other value's own time objects, so they must be cloned before
// they are kept. A failure can leave it half filled; the callers here pass a fresh one.
HRESULT TimeValue::ReadRange(IUnknown* value, TimeRange& range) noexcept {
    if (const auto own = ImplementationOf<TimeValue>(value)) return Store(range, own->m_range);
    if (const auto instant = Query<ITimeInstant>(value)) {
        ComPtr<ITime> time;
        RETURN_IF_FAILED(instant->get_Time(time.put()));
        return Store(range, TimeRange::At(time));
    }
    const auto extent = Query<ITimeExtent>(value);
    if (!extent) return E_INVALIDARG;
    VARIANT_BOOL empty = VARIANT_FALSE;
    RETURN_IF_FAILED(extent->get_Empty(&empty));
    range.empty = empty == VARIANT_TRUE;
    RETURN_IF_FAILED(extent->get_StartTime(range.start.put()));
    return extent->get_EndTime(range.end.put());
}

HRESULT TimeValue::Relate(Relation relation, ITimeValue* other, VARIANT_BOOL* result) noexcept {
    if (!other) return E_INVALIDARG;
    // Written before `other` is read: the answer that stands when this value alone decides, and
    // also what the caller finds in `result` if a later step fails.
    RETURN_IF_FAILED(CopyOut(relation == Relation::Disjoint, result));
    if (IsDecidedBy(m_range, relation)) return S_OK;
    TimeRange theirs;
    RETURN_IF_FAILED(CheckReference(other));
    RETURN_IF_FAILED(ReadRange(other, theirs));
    TimeOrder order;
    const bool holds = Holds(m_range, relation, theirs, order);
    // A failed comparison shows only here, so `holds` must not be handed out before this check.
    RETURN_IF_FAILED(order.Result());
    return CopyOut(holds, result);
}

// Copies.

HRESULT TimeValue::CopyTimeOut(const ComPtr<ITime>& time, ITime** out) noexcept {
    RETURN_IF_NULL(out);
    ComPtr<ITime> copy;
    const HRESULT result = CloneOf(time.get(), copy);
    *out = copy.detach();
    return result;
}

HRESULT TimeValue::CloneInto(TimeValue& copy, IClone** clone) const noexcept {
    copy.m_range = m_range;
    RETURN_IF_FAILED(CloneOf(m_range.start.get(), copy.m_range.start));
    RETURN_IF_FAILED(CloneOf(m_range.end.get(), copy.m_range.end));
    RETURN_IF_FAILED(CloneOf(m_reference.get(), copy.m_reference));
    // ReadJsonReference and Assign do not resolve a "system" reference, so one can still turn up
    // here.
    RETURN_IF_FAILED(ResolveSystem(copy.m_reference));
    return ComPtr<IClone>(&copy).CopyTo(clone);
}

HRESULT TimeValue::ReadSameKind(IClone* value, TimeRange& range, ComPtr<ITimeReference>& reference) const noexcept {
    RETURN_IF_FAILED(ReadRange(value, range));
    const auto timeValue = Query<ITimeValue>(value);
    return timeValue && range.isInstant == m_range.isInstant ? timeValue->get_TimeReference(reference.put())
                                                             : E_INVALIDARG;
}

// Clones the times into locals and stores the range last, so a source that cannot be read or a
// time that cannot be cloned leaves this value unchanged.
HRESULT TimeValue::Assign(IClone* source) noexcept {
    TimeRange range;
    ComPtr<ITimeReference> reference;
    RETURN_IF_FAILED(ReadSameKind(source, range, reference));
    RETURN_IF_FAILED(CloneOf(range.start.get(), range.start));
    RETURN_IF_FAILED(CloneOf(range.end.get(), range.end));
    RETURN_IF_FAILED(CloneOf(reference.get(), m_reference));
    return Store(m_range, range);
}

// Compares clock readings and does not convert zones: 12:00 in UTC and 13:00 in UTC+1 are unequal
// though they are the same moment. A value of the other kind gives E_INVALIDARG, not false.
HRESULT TimeValue::IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept {
    RETURN_IF_NULL(equal);
    TimeRange range;
    ComPtr<ITimeReference> reference;
    RETURN_IF_FAILED(ReadSameKind(other, range, reference));
    const bool sameTimes = range.empty == m_range.empty && AreEqual(m_range.start.get(), range.start.get()) &&
                           AreEqual(m_range.end.get(), range.end.get());
    return sameTimes ? QueryEqual(m_reference.get(), reference.get(), equal) : CopyOut(false, equal);
}

// Stored forms.

HRESULT TimeValue::StartXml(IXMLSerializeData& data, BSTR typeName) const {
    // The elements of a braced list are evaluated in order, so the type comes before the
    // reference, and both calls are made even if the first fails.
    return MembersAdded({SetXmlTypeInDocumentNamespace(data, typeName),
                         m_reference ? data.AddObject(kReferenceName, m_reference.get()) : S_OK});
}

HRESULT TimeValue::AddXmlTime(IXMLSerializeData& data, BSTR name, const ComPtr<ITime>& time) const {
    // A missing time is left out here, whereas AddJsonTime writes a null for it.
    if (!time) return S_OK;
    BString text;
    RETURN_IF_FAILED(time->QueryXMLTimeString(m_reference.get(), text.put()));
    return OnlyOutOfMemory(data.AddString(name, text));
}

HRESULT TimeValue::ReadXmlReference(IXMLSerializeData& data, ComPtr<ITimeReference>& reference) {
    ComPtr<IUnknown> object;
    RETURN_IF_FAILED(ReadMember(data, kReferenceName, kReferenceName, object));
    return Store(reference, Query<ITimeReference>(object));
}

// `time` is replaced only on S_OK; any other result is passed on and the old time stays.
HRESULT TimeValue::ReadXmlTime(IXMLSerializeData& data, BSTR name, ComPtr<ITime>& time) {
    const auto read = Make<Time>();
    const HRESULT result = read->ReadXmlMember(data, name);
    return result == S_OK ? Store(time, read) : result;
}

HRESULT TimeValue::StartJson(IPropertySet* options, IJSONObject& target, BSTR typeName) const {
    RETURN_IF_FAILED(OnlyOutOfMemory(target.AddString(u"type"_bstr, typeName)));
    const auto reference = Query<IJSONObjectSerialize>(m_reference);
    if (!reference) return S_OK;
    const auto extended = Query<IJSONObjectEx>(&target);
    return extended ? OnlyOutOfMemory(extended->AddSerializedObject(options, kReferenceName, reference.get()))
                    : E_INVALIDARG;
}

HRESULT TimeValue::AddJsonTime(IJSONObject& target, BSTR name, const ComPtr<ITime>& time) {
    if (!time) return OnlyOutOfMemory(target.AddNull(name));
    const auto milliseconds = GeneralUtilities::GetJSONTime(*time);
    return milliseconds ? OnlyOutOfMemory(target.AddDouble(name, *milliseconds)) : E_FAIL;
}

HRESULT TimeValue::ReadJsonReference(IPropertySet* options, IJSONObject& source) {
    const auto extended = Query<IJSONObjectEx>(&source);
    if (!extended) return E_INVALIDARG;
    ComPtr<IUnknown> object;
    VARIANT_BOOL found = VARIANT_FALSE;
    RETURN_IF_FAILED(extended->GetSerializedObject(options, kReferenceName, object.put(), &found));
    // An absent member keeps the present reference; one that is no time reference clears it.
    return found ? Store(m_reference, Query<ITimeReference>(object)) : S_OK;
}

HRESULT TimeValue::ReadJsonTime(IJSONObject& source, BSTR name, ComPtr<ITime>& time) {
    // A null or absent member is no error: `found` stays false and `time` keeps what it had.
    VARIANT_BOOL isNull = VARIANT_TRUE;
    VARIANT_BOOL found = VARIANT_FALSE;
    double milliseconds = 0;
    RETURN_IF_FAILED(source.IsValueNull(name, &isNull));
    if (!isNull) RETURN_IF_FAILED(source.GetValueAsDouble(name, &milliseconds, &found));
    if (!found) return S_OK;
    time = Make<Time>();
    return time->SetFromOleTime(ConvertFromJStime(milliseconds));
}

}  // namespace vemo
