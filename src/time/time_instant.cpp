/*
 * Holds one time as a range made by TimeRange::At and stores it as a stream, XML or JSON. The
 * setter and the readers build a new range from the time and replace the old one whole, and the
 * writers take the time from the start of that range.
 */
#include "time/time_instant.h"

namespace vemo {

HRESULT TimeInstant::putref_Time(ITime* time) noexcept {
    ComPtr<ITime> copy;
    // The instant keeps its own clone, and a failed clone leaves the old time in place.
    RETURN_IF_FAILED(CloneOf(time, copy));
    return Store(m_range, TimeRange::At(copy));
}

HRESULT TimeInstant::Clone(IClone** clone) noexcept try {
    RETURN_IF_NULL(clone);
    *clone = nullptr;
    return CloneInto(*Make<TimeInstant>(), clone);
}
CATCH_RETURN

HRESULT TimeInstant::GetSizeMax(ULARGE_INTEGER* size) noexcept {
    return CopyOut(sizeof kStreamVersion + SizeMaxOf(m_range.start.get()) + SizeMaxOf(m_reference.get()), size);
}

HRESULT TimeInstant::ReadFrom(IStream& stream) {
    RETURN_IF_FAILED(ReadVersionWord(stream, kStreamVersion));
    ComPtr<ITime> time;
    // The result is held back until the range is rebuilt, so that a failed load does not leave the
    // former time in the object.
    const HRESULT result = LoadObject(time, stream);
    m_range = TimeRange::At(time);
    RETURN_IF_FAILED(result);
    RETURN_IF_FAILED(LoadObject(m_reference, stream));
    return S_OK;
}

HRESULT TimeInstant::WriteTo(IStream& stream, BOOL clearDirty) {
    // ReadFrom relies on this order: version, time, reference.
    RETURN_IF_FAILED(WriteVersionWord(stream, kStreamVersion));
    RETURN_IF_FAILED(SaveObject(m_range.start.get(), stream, clearDirty));
    return SaveObject(m_reference.get(), stream, clearDirty);
}

HRESULT TimeInstant::Serialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    RETURN_IF_FAILED(StartXml(*data, u"TimeInstant"_bstr));
    return AddXmlTime(*data, u"Time"_bstr, m_range.start);
}

HRESULT TimeInstant::Deserialize(IXMLSerializeData* data) noexcept try {
    RETURN_IF_NULL(data);
    ComPtr<ITimeReference> reference;
    ComPtr<ITime> time;
    RETURN_IF_FAILED(ReadXmlReference(*data, reference));
    RETURN_IF_FAILED(ReadXmlTime(*data, u"Time"_bstr, time));
    // Nothing is assigned until both reads have succeeded.
    m_reference = reference;
    return Store(m_range, TimeRange::At(time));
}
CATCH_RETURN

HRESULT TimeInstant::ToJSON(IPropertySet* options, IJSONObject* target) noexcept {
    if (!target) return E_INVALIDARG;
    RETURN_IF_FAILED(StartJson(options, *target, u"TimeInstant"_bstr));
    // Without a time the start member is left out, and the call still succeeds.
    return m_range.start ? AddJsonTime(*target, u"start"_bstr, m_range.start) : S_OK;
}

HRESULT TimeInstant::FromJSON(IPropertySet* options, IJSONObject* source) noexcept try {
    if (!source) return E_INVALIDARG;
    ComPtr<ITime> time;
    RETURN_IF_FAILED(ReadJsonTime(*source, u"start"_bstr, time));
    RETURN_IF_FAILED(ReadJsonReference(options, *source));
    return Store(m_range, TimeRange::At(time));
}
CATCH_RETURN

}  // namespace vemo
