/*
 * Declares a zone object that wraps one ZoneRecord and gives it COM properties, conversion to and
 * from UTC, and its stored forms. The simple properties read or write the record right here, while
 * those that deal with rules are in the source file. Both conversions share one routine and differ
 * just in the function they hand it. The standard and daylight names are part of the default rule,
 * not separate fields, so setting one changes that rule.
 */
#pragma once

#include "platform/zones/windows_zones.h"
#include "time/stored_forms.h"

namespace vemo {

/// A Windows-style zone.
class TimeZoneInfo final : public Component<TimeZoneInfo, TimeObject, ITimeZoneInfo, ITimeZoneInfoAdmin> {
public:
    static constexpr ClassInfo kClass{CLSID_TimeZoneInfo, u"TimeZoneInfo"};

    // Takes the record by value and moves it in, so a caller that passes a temporary pays for no
    // copy of the rules.
    explicit TimeZoneInfo(ZoneRecord record = {}) noexcept : m_record(std::move(record)) {}

    // A reference to the live record, not a snapshot: later changes to the zone show through it,
    // and it ends with the object.
    const ZoneRecord& Record() const noexcept { return m_record; }

    HRESULT get_WindowsID(BSTR* id) noexcept override { return CopyOut(m_record.WindowsID, id); }
    HRESULT put_WindowsID(BSTR id) noexcept override { return Store(m_record.WindowsID, View(id)); }
    HRESULT get_DisplayName(BSTR* name) noexcept override { return CopyOut(m_record.DisplayName, name); }
    HRESULT put_DisplayName(BSTR name) noexcept override { return Store(m_record.DisplayName, View(name)); }
    HRESULT get_CustomDescription(BSTR* text) noexcept override { return CopyOut(m_record.CustomDescription, text); }
    HRESULT put_CustomDescription(BSTR text) noexcept override { return Store(m_record.CustomDescription, View(text)); }
    // Yearly rules may carry names of their own, but this property does not look at them.
    HRESULT get_DaylightName(BSTR* name) noexcept override {
        return CopyOut(m_record.defaultRule.DaylightName.view(), name);
    }
    // Stops at the first NUL in the text, where the three texts above are taken as View gives
    // them. put_DefaultRule does not overwrite a name set here.
    HRESULT put_DaylightName(BSTR name) noexcept override {
        return Store(m_record.defaultRule.DaylightName, RuleName(ViewToNul(name)));
    }
    HRESULT get_StandardName(BSTR* name) noexcept override {
        return CopyOut(m_record.defaultRule.StandardName.view(), name);
    }
    HRESULT put_StandardName(BSTR name) noexcept override {
        return Store(m_record.defaultRule.StandardName, RuleName(ViewToNul(name)));
    }
    HRESULT get_DefaultRule(ITimeZoneRule** rule) noexcept override;
    HRESULT put_DefaultRule(ITimeZoneRule* rule) noexcept override;
    HRESULT get_DynamicRuleCount(LONG* count) noexcept override {
        return CopyOut(LONG(m_record.dynamicRules.size()), count);
    }
    HRESULT get_FirstRuleYear(LONG* year) noexcept override;
    HRESULT get_LastRuleYear(LONG* year) noexcept override;
    HRESULT QueryNextRuleYear(LONG year, LONG* next) noexcept override;
    HRESULT QueryDynamicRule(LONG year, ITimeZoneRule** rule) noexcept override;
    HRESULT AddDynamicRule(ITimeZoneRule* rule) noexcept override;

    // The dynamicRules flag lets a year use its own rule, and the daylight flag decides whether
    // the rule's daylight saving counts or its plain bias alone. The two pointers may be the same,
    // since the input is read before the output is written.
    HRESULT ConvertLocalToUTC(VARIANT_BOOL dynamicRules, VARIANT_BOOL daylight, const _WKSDateTime* local,
                              _WKSDateTime* utc) noexcept override {
        return Convert(TzSpecificLocalTimeToSystemTime, dynamicRules, daylight, local, utc);
    }
    HRESULT ConvertUTCToLocal(VARIANT_BOOL dynamicRules, VARIANT_BOOL daylight, const _WKSDateTime* utc,
                              _WKSDateTime* local) noexcept override {
        return Convert(SystemTimeToTzSpecificLocalTime, dynamicRules, daylight, utc, local);
    }

    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;
    // The clone gets a copy of the record, yearly rules included, so the two zones can then change
    // independently.
    HRESULT Clone(IClone** clone) noexcept override { return MakeOut<TimeZoneInfo>(clone, m_record); }
    HRESULT Assign(IClone* source) noexcept override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(kLargestStoredSize, size); }

private:
    // WriteTo puts this number first, and ReadFrom compares with it to recognise the older layout.
    // A change of layout needs a new number and a branch there.
    static constexpr SHORT kStreamVersion = 2;
    // Fixed, not measured: hosts size their buffers by it before they save.
    static constexpr ULARGE_INTEGER kLargestStoredSize = 11'272'922;

    HRESULT ReadFrom(IStream& stream) override;
    HRESULT WriteTo(IStream& stream, BOOL clearDirty) override;
    HRESULT Convert(RuleConversion convert, VARIANT_BOOL dynamicRules, VARIANT_BOOL daylight, const _WKSDateTime* from,
                    _WKSDateTime* to) const noexcept;

    // Bias in here counts west of UTC, as Windows does, while TimeZoneRule shows it counted east.
    // Code that moves a rule through the interface must turn the sign, and code that copies the
    // structure must not.
    ZoneRecord m_record;
};

}  // namespace vemo
