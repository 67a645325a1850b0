/*
 * Declares a time value made of a local OLE date and an offset in hours and minutes. It can be
 * cloned, compared and stored as a stream, XML or JSON. Setters come in two kinds: those named for
 * the offset leave the timestamp's digits alone, and those that begin with Change shift the
 * timestamp to match. Both kinds end in TakeOffset, which alone decides whether a pair of hours
 * and minutes is allowed.
 */
#pragma once

#include "time/stored_forms.h"

namespace vemo {

/// A local OLE date with its offset from UTC.
class TimestampOffset final
    : public Component<TimestampOffset, ITimestampOffset, IClone, IXMLSerialize, IDocumentVersionSupport,
                       IJSONObjectSerialize, StreamForm, JsonStreamForm> {
public:
    static constexpr ClassInfo kClass{CLSID_TimestampOffset, u"TimestampOffset"};

    // Stores the pair without a check, so the caller must pass one that TakeOffset would accept.
    explicit TimestampOffset(DATE timestamp = 0, SHORT hours = 0, SHORT minutes = 0) noexcept
        : m_timestamp(timestamp), m_hours(hours), m_minutes(minutes) {}

    HRESULT get_Timestamp(DATE* timestamp) noexcept override { return CopyOut(m_timestamp, timestamp); }
    HRESULT put_Timestamp(DATE timestamp) noexcept override { return Store(m_timestamp, timestamp); }
    HRESULT get_HoursOffset(SHORT* hours) noexcept override { return CopyOut(m_hours, hours); }
    // Checked together with the minutes already held, so the order of two single changes can
    // matter. From 0 hours and -30 minutes, 5 hours is refused until the minutes are no longer
    // negative. SetOffset changes both at once and avoids the step between.
    HRESULT put_HoursOffset(SHORT hours) noexcept override { return SetOffset(hours, m_minutes); }
    HRESULT get_MinutesOffset(SHORT* minutes) noexcept override { return CopyOut(m_minutes, minutes); }
    HRESULT put_MinutesOffset(SHORT minutes) noexcept override { return SetOffset(m_hours, minutes); }
    HRESULT QueryOffset(SHORT* hours, SHORT* minutes) noexcept override;
    HRESULT get_OffsetInMinutes(SHORT* minutes) noexcept override { return CopyOut(OffsetInMinutes(), minutes); }
    HRESULT SetOffset(SHORT hours, SHORT minutes) noexcept override { return TakeOffset(hours, minutes); }
    // One signed number from -1439 to 1439, where the sign covers hours and minutes together.
    HRESULT put_OffsetInMinutes(SHORT minutes) noexcept override;
    HRESULT QueryUTCTimestamp(DATE* timestamp) noexcept override;
    // Keeps the instant and changes the local time, where put_OffsetInMinutes does the reverse.
    HRESULT ChangeOffsetInMinutes(SHORT minutes) noexcept override;
    HRESULT ChangeOffset(SHORT hours, SHORT minutes) noexcept override;

    HRESULT Clone(IClone** clone) noexcept override {
        return MakeOut<TimestampOffset>(clone, m_timestamp, m_hours, m_minutes);
    }
    HRESULT Assign(IClone* source) noexcept override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept override;
    HRESULT IsIdentical(IClone* other, VARIANT_BOOL* identical) noexcept override;

    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;
    HRESULT ToJSON(IPropertySet* options, IJSONObject* target) noexcept override;
    HRESULT FromJSON(IPropertySet* options, IJSONObject* source) noexcept override;
    // The size covers 2 bytes of version, 8 of date and 2 of offset in minutes, as WriteTo stores
    // them.
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(kStoredSize, size); }

    HRESULT IsSupportedAtVersion(vemoTalvikVersion version, VARIANT_BOOL* supported) noexcept override {
        return CopyOut(version >= kFirstDocumentVersion, supported);
    }
    // Older documents get no substitute: the result is a null object.
    HRESULT ConvertToSupportedObject(vemoTalvikVersion, IUnknown** replacement) noexcept override {
        return ComPtr<IUnknown>().CopyTo(replacement);
    }

private:
    // ReadFrom refuses a stream with a higher number.
    static constexpr SHORT kStreamVersion = 1;
    // Fixed, not measured: hosts size their buffers by it before they save.
    static constexpr ULARGE_INTEGER kStoredSize = 12;
    static constexpr vemoTalvikVersion kFirstDocumentVersion{310};

    HRESULT ReadFrom(IStream& stream) override;
    HRESULT WriteTo(IStream& stream, BOOL clearDirty) override;
    SHORT OffsetInMinutes() const noexcept;
    HRESULT TakeOffset(LONG hours, LONG minutes) noexcept;

    DATE m_timestamp;
    // Holds the sign of an offset of an hour or more, and m_minutes is then not negative. Below an
    // hour this is 0, and m_minutes holds the sign.
    SHORT m_hours;
    SHORT m_minutes;
};

}  // namespace vemo
