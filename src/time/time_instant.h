/*
 * Declares a time value that consists of a single time, kept in the range that it shares with the
 * other time values and read back from the start of that range.
 */
#pragma once

#include "time/time_value.h"

namespace vemo {

/// One point in time, told in a reference.
class TimeInstant final : public Component<TimeInstant, TimeValueOf<ITimeInstant>> {
public:
    static constexpr ClassInfo kClass{CLSID_TimeInstant, u"TimeInstant"};

    // Goes through TimeRange::At even without a time, as the later changes do, so that the range
    // has an instant's form from the beginning.
    TimeInstant() noexcept { m_range = TimeRange::At(nullptr); }

    HRESULT get_Time(ITime** time) noexcept override { return CopyTimeOut(m_range.start, time); }
    HRESULT putref_Time(ITime* time) noexcept override;

    HRESULT Clone(IClone** clone) noexcept override;
    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;
    HRESULT ToJSON(IPropertySet* options, IJSONObject* target) noexcept override;
    HRESULT FromJSON(IPropertySet* options, IJSONObject* source) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override;

private:
    static constexpr SHORT kStreamVersion = 1;

    HRESULT ReadFrom(IStream& stream) override;
    HRESULT WriteTo(IStream& stream, BOOL clearDirty) override;
};

}  // namespace vemo
