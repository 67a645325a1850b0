#pragma once

#include "platform/zones/zone.h"
#include "time/stored_forms.h"

namespace vemo {

/// As an IANA id or a Windows id: the machine's zone.
inline constexpr BSTR kSystemZoneId = u"system"_bstr;
inline bool IsSystemZoneId(StringView id) noexcept { return id == View(kSystemZoneId); }

/// The zone in which times are told.
class TimeReference final : public Component<TimeReference, TimeObject, ITimeReference, ITimeReferenceImpl,
                                             IJSONObjectSerialize, JsonStreamForm> {
public:
    static constexpr ClassInfo kClass{CLSID_TimeReference, u"TimeReference"};

    HRESULT get_TimeZoneIanaID(BSTR* id) noexcept override { return CopyOut(m_settings.zone.ianaId, id); }
    HRESULT put_TimeZoneIanaID(BSTR id) noexcept override;
    HRESULT get_TimeZoneInfo(ITimeZoneInfo** zone) noexcept override { return m_settings.zone.info.CopyTo(zone); }
    HRESULT putref_TimeZoneInfo(ITimeZoneInfo* zone) noexcept override;
    HRESULT get_RespectsDaylightSavingTime(VARIANT_BOOL* on) noexcept override {
        return CopyOut(m_settings.daylight, on);
    }
    HRESULT put_RespectsDaylightSavingTime(VARIANT_BOOL on) noexcept override { return Store(m_settings.daylight, on); }
    HRESULT get_RespectsDynamicAdjustmentRules(VARIANT_BOOL* on) noexcept override {
        return CopyOut(m_settings.dynamicRules, on);
    }
    HRESULT put_RespectsDynamicAdjustmentRules(VARIANT_BOOL on) noexcept override {
        return Store(m_settings.dynamicRules, on);
    }
    HRESULT Project(ITime* time, ITimeReference* target) noexcept override;
    HRESULT ProjectToUTC(ITime* time) noexcept override { return ProjectOneWay(time, Direction::ToUtc); }
    HRESULT ProjectFromUTC(ITime* time) noexcept override { return ProjectOneWay(time, Direction::FromUtc); }
    HRESULT QueryTimestampOffset(ITime* time, ITimestampOffset** timestamp) noexcept override;

    HRESULT Clone(IClone** clone) noexcept override;
    HRESULT Assign(IClone* source) noexcept override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept override;
    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;
    HRESULT ToJSON(IPropertySet* options, IJSONObject* target) noexcept override;
    HRESULT FromJSON(IPropertySet* options, IJSONObject* source) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override;

    /// Null when the effective id is missing or unknown, or when the user has blocked its use.
    const Zone* IanaZone();

    /// Either part may be missing.
    struct NamedZone {
        String ianaId;
        ComPtr<ITimeZoneInfo> info;
    };

    struct Settings {
        NamedZone zone;
        VARIANT_BOOL daylight = VARIANT_TRUE;
        VARIANT_BOOL dynamicRules = VARIANT_TRUE;
    };

    enum class Direction { ToUtc, FromUtc };

private:
    HRESULT ReadFrom(IStream& stream) override;
    HRESULT WriteTo(IStream& stream, BOOL clearDirty) override;

    /// Every change of zone ends here, where "system" is looked up. A failure changes nothing.
    HRESULT Take(Settings settings);
    HRESULT TakeCopy(Settings settings);

    /// What to answer without an IANA zone and a zone object.
    HRESULT ResultWithoutZone() const;
    HRESULT ProjectOneWay(ITime* time, Direction direction) noexcept;
    HRESULT ProjectThroughUtc(ITime& time, ITimeReference& target);

    Settings m_settings;
    NamedZone m_effective;
    const Zone* m_ianaZone = nullptr;  ///< That of the effective id, once it has been needed.
};

}  // namespace vemo
