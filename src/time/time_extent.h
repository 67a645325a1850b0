#pragma once

#include "time/time_value.h"

namespace vemo {

/// A span from a start to an end, told in a reference. An empty extent keeps the ends that it had.
class TimeExtent final : public Component<TimeExtent, TimeValueOf<ITimeExtent>> {
public:
    static constexpr ClassInfo kClass{CLSID_TimeExtent, u"TimeExtent"};

    HRESULT get_StartTime(ITime** time) noexcept override { return CopyTimeOut(m_range.start, time); }
    HRESULT putref_StartTime(ITime* time) noexcept override { return SetExtent(time, m_range.end.get()); }
    HRESULT get_EndTime(ITime** time) noexcept override { return CopyTimeOut(m_range.end, time); }
    HRESULT putref_EndTime(ITime* time) noexcept override { return SetExtent(m_range.start.get(), time); }
    HRESULT get_Empty(VARIANT_BOOL* empty) noexcept override { return CopyOut(m_range.empty, empty); }
    HRESULT put_Empty(VARIANT_BOOL empty) noexcept override { return Store(m_range.empty, empty == VARIANT_TRUE); }
    HRESULT SetExtent(ITime* start, ITime* end) noexcept override;
    HRESULT QueryTimeDuration(ITimeDuration** duration) noexcept override;
    HRESULT Union(ITimeValue* other) noexcept override;
    HRESULT Intersect(ITimeValue* other) noexcept override;

    HRESULT Clone(IClone** clone) noexcept override;
    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;
    HRESULT ToJSON(IPropertySet* options, IJSONObject* target) noexcept override;
    HRESULT FromJSON(IPropertySet* options, IJSONObject* source) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override;

private:
    static constexpr SHORT kStreamVersion = 2;

    HRESULT ReadFrom(IStream& stream) override;
    HRESULT WriteTo(IStream& stream, BOOL clearDirty) override;

    /// Takes copies of those ends that it does not hold already, and clears `Empty`.
    HRESULT TakeEnds(ComPtr<ITime> start, ComPtr<ITime> end) noexcept;
};

}  // namespace vemo
