/*
 * Declares a rule object that holds a Windows TIME_ZONE_INFORMATION, the year it belongs to, and a
 * flag for its XML form. Properties reach single fields, while Year and Rule give C++ code the
 * data as held. The two ways differ in sign: the Bias property counts minutes east of UTC, the
 * structure minutes west.
 */
#pragma once

#include "platform/zones/zone_rule.h"
#include "time/stored_forms.h"

namespace vemo {

/// One rule of a Windows-style zone, with its year.
class TimeZoneRule final : public Component<TimeZoneRule, TimeObject, ITimeZoneRule> {
public:
    static constexpr ClassInfo kClass{CLSID_TimeZoneRule, u"TimeZoneRule"};

    /// The XML form of a dynamic rule has no names.
    explicit TimeZoneRule(LONG year = 0, const TIME_ZONE_INFORMATION& rule = {}, bool dynamic = false) noexcept
        : m_rule(rule), m_year(year), m_dynamic(dynamic) {}

    LONG Year() const noexcept { return m_year; }
    // The bias in this structure still has the Windows sign, so it can go straight into a zone
    // record.
    const TIME_ZONE_INFORMATION& Rule() const noexcept { return m_rule; }

    HRESULT get_Year(LONG* year) noexcept override { return CopyOut(m_year, year); }
    HRESULT put_Year(LONG year) noexcept override { return Store(m_year, year); }
    // A zone an hour east of UTC holds -60 and reads as 60 here. The setter turns the sign back,
    // so a value read and set again stays the same.
    HRESULT get_Bias(LONG* minutes) noexcept override { return CopyOut(Negated(m_rule.Bias), minutes); }
    HRESULT put_Bias(LONG minutes) noexcept override { return Store(m_rule.Bias, Negated(minutes)); }
    HRESULT get_DaylightDate(SYSTEMTIME* date) noexcept override { return CopyOut(m_rule.DaylightDate, date); }
    // A null pointer gets E_POINTER and leaves the date as it was.
    HRESULT put_DaylightDate(const SYSTEMTIME* date) noexcept override {
        return date ? Store(m_rule.DaylightDate, *date) : E_POINTER;
    }
    // Not turned, unlike Bias. With a summer hour in that same zone, Bias reads 60 and
    // DaylightBias reads -60.
    HRESULT get_DaylightBias(LONG* minutes) noexcept override { return CopyOut(m_rule.DaylightBias, minutes); }
    HRESULT put_DaylightBias(LONG minutes) noexcept override { return Store(m_rule.DaylightBias, minutes); }
    HRESULT get_StandardDate(SYSTEMTIME* date) noexcept override { return CopyOut(m_rule.StandardDate, date); }
    HRESULT put_StandardDate(const SYSTEMTIME* date) noexcept override {
        return date ? Store(m_rule.StandardDate, *date) : E_POINTER;
    }
    HRESULT get_StandardBias(LONG* minutes) noexcept override { return CopyOut(m_rule.StandardBias, minutes); }
    HRESULT put_StandardBias(LONG minutes) noexcept override { return Store(m_rule.StandardBias, minutes); }

    HRESULT Serialize(IXMLSerializeData* data) noexcept override;
    HRESULT Deserialize(IXMLSerializeData* data) noexcept override;
    HRESULT Clone(IClone** clone) noexcept override { return MakeOut<TimeZoneRule>(clone, m_year, m_rule); }
    HRESULT Assign(IClone* source) noexcept override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept override;
    // The size is the sum of what WriteTo stores: 2 bytes of version, 172 of
    // TIME_ZONE_INFORMATION, 4 of year and 1 of flag make 179.
    HRESULT GetSizeMax(ULARGE_INTEGER* size) noexcept override { return CopyOut(kStoredSize, size); }

private:
    static constexpr SHORT kStreamVersion = 1;
    // Fixed, not measured: hosts size their buffers by it before they save.
    static constexpr ULARGE_INTEGER kStoredSize = 179;

    HRESULT ReadFrom(IStream& stream) override;
    HRESULT WriteTo(IStream& stream, BOOL clearDirty) override;

    TIME_ZONE_INFORMATION m_rule;
    LONG m_year;
    // A byte and not a bool, because it goes into the stream as it is and its size is part of the
    // layout.
    BYTE m_dynamic;
};

}  // namespace vemo
