// What `TimeInstant` and `TimeExtent` share.
#pragma once

#include "time/stored_forms.h"
#include "time/time_relations.h"

namespace vemo {

/// Times in a reference. A time that is held is never changed, only replaced by a changed copy, so that values can
/// share their times and a failure half way changes nothing.
class TimeValue : public Component<TimeValue, TimeObject, ITimeRelationalOperator, ITimeOffsetOperator,
                                   IJSONObjectSerialize, JsonStreamForm> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"TimeValue"};

    HRESULT Equals(ITimeValue* other, VARIANT_BOOL* is) noexcept final { return Relate(Relation::Equals, other, is); }
    HRESULT Disjoint(ITimeValue* other, VARIANT_BOOL* is) noexcept final {
        return Relate(Relation::Disjoint, other, is);
    }
    HRESULT Touches(ITimeValue* other, VARIANT_BOOL* is) noexcept final { return Relate(Relation::Touches, other, is); }
    HRESULT Within(ITimeValue* other, VARIANT_BOOL* is) noexcept final { return Relate(Relation::Within, other, is); }
    HRESULT Contains(ITimeValue* other, VARIANT_BOOL* is) noexcept final {
        return Relate(Relation::Contains, other, is);
    }

    HRESULT AddDuration(ITimeDuration* duration) noexcept final { return MoveBy(&Offset::AddDuration, duration); }
    HRESULT SubtractDuration(ITimeDuration* duration) noexcept final {
        return MoveBy(&Offset::SubtractDuration, duration);
    }
    HRESULT AddYears(double years, VARIANT_BOOL keep, VARIANT_BOOL spill, VARIANT_BOOL* adjusted) noexcept final {
        return Move(years >= 0, &Offset::AddYears, years, keep, spill, adjusted);
    }
    HRESULT AddMonths(double months, VARIANT_BOOL keep, VARIANT_BOOL spill, VARIANT_BOOL* adjusted) noexcept final {
        return Move(months >= 0, &Offset::AddMonths, months, keep, spill, adjusted);
    }
    HRESULT AddWeeks(double weeks) noexcept final { return Move(weeks >= 0, &Offset::AddWeeks, weeks); }
    HRESULT AddDays(double days) noexcept final { return Move(days >= 0, &Offset::AddDays, days); }
    HRESULT AddHours(double hours) noexcept final { return Move(hours >= 0, &Offset::AddHours, hours); }
    HRESULT AddMinutes(double minutes) noexcept final { return Move(minutes >= 0, &Offset::AddMinutes, minutes); }
    HRESULT AddSeconds(double seconds) noexcept final { return Move(seconds >= 0, &Offset::AddSeconds, seconds); }
    HRESULT AddMilliseconds(double count) noexcept final { return Move(count >= 0, &Offset::AddMilliseconds, count); }
    HRESULT AddNanoseconds(LONGLONG count) noexcept final { return Move(count >= 0, &Offset::AddNanoseconds, count); }

    HRESULT Assign(IClone* source) noexcept final;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept final;

protected:
    HRESULT SetReference(ITimeReference* reference) noexcept;
    HRESULT ProjectTo(ITimeReference* target) noexcept;
    HRESULT ProjectToUtc() noexcept;
    HRESULT ProjectFromUtc() noexcept;

    /// The times of another value, which must be in the same reference or in none.
    HRESULT CheckReference(ITimeValue* other) const noexcept;
    static HRESULT ReadRange(IUnknown* value, TimeRange& range) noexcept;

    static HRESULT CopyTimeOut(const ComPtr<ITime>& time, ITime** out) noexcept;
    /// Fills a new value of this one's class, and hands it out.
    HRESULT CloneInto(TimeValue& copy, IClone** clone) const noexcept;

    /// The recurring steps of the stored forms. The two that read a time may throw.
    HRESULT StartXml(IXMLSerializeData& data, BSTR typeName) const;
    HRESULT AddXmlTime(IXMLSerializeData& data, BSTR name, const ComPtr<ITime>& time) const;
    static HRESULT ReadXmlReference(IXMLSerializeData& data, ComPtr<ITimeReference>& reference);
    static HRESULT ReadXmlTime(IXMLSerializeData& data, BSTR name, ComPtr<ITime>& time);
    HRESULT StartJson(IPropertySet* options, IJSONObject& target, BSTR typeName) const;
    static HRESULT AddJsonTime(IJSONObject& target, BSTR name, const ComPtr<ITime>& time);
    HRESULT ReadJsonReference(IPropertySet* options, IJSONObject& source);
    static HRESULT ReadJsonTime(IJSONObject& source, BSTR name, ComPtr<ITime>& time);

    TimeRange m_range;
    ComPtr<ITimeReference> m_reference;

private:
    using Offset = ITimeOffsetOperator;

    HRESULT Relate(Relation relation, ITimeValue* other, VARIANT_BOOL* result) noexcept;
    /// Of a value of this one's kind; else E_INVALIDARG.
    HRESULT ReadSameKind(IClone* value, TimeRange& range, ComPtr<ITimeReference>& reference) const noexcept;

    static constexpr bool kStartFirst = false;

    /// Calls `change` with a copy of each time, and keeps the copies when it has answered S_OK for all.
    template <class Change>
    HRESULT ChangeTimes(bool endFirst, Change change) noexcept {
        TimeRange changed = m_range;
        for (ComPtr<ITime>* time :
             {endFirst ? &changed.end : &changed.start, endFirst ? &changed.start : &changed.end}) {
            if (!*time || (changed.isInstant && time == &changed.end)) continue;
            RETURN_IF_FAILED(CloneOf(time->get(), *time));
            if (const HRESULT result = change(**time); result != S_OK) return result;
        }
        m_range = changed.isInstant ? TimeRange::At(changed.start) : std::move(changed);
        return S_OK;
    }

    /// The leading end moves first, so an out-argument tells of the trailing one.
    template <class... Arguments>
    HRESULT Move(bool forward, HRESULT (Offset::*move)(Arguments...) noexcept, Arguments... arguments) noexcept {
        if (m_range.empty) return E_FAIL;
        return ChangeTimes(forward, [&](ITime& time) {
            const auto movable = Query<Offset>(&time);
            return movable ? (movable.get()->*move)(arguments...) : m_range.isInstant ? E_FAIL : S_OK;
        });
    }

    HRESULT MoveBy(HRESULT (Offset::*move)(ITimeDuration*) noexcept, ITimeDuration* duration) noexcept {
        return duration || m_range.isInstant ? Move(true, move, duration) : E_INVALIDARG;
    }

    ComPtr<ITimeReference> m_utcReference;
};

/// Adds `ITimeInstant` or `ITimeExtent`, and the slots that both have from `ITimeValue`.
template <class Face>
class TimeValueOf : public Component<TimeValueOf<Face>, TimeValue, Face> {
public:
    HRESULT get_TimeReference(ITimeReference** reference) noexcept final { return this->m_reference.CopyTo(reference); }
    HRESULT putref_TimeReference(ITimeReference* reference) noexcept final { return this->SetReference(reference); }
    HRESULT ProjectToTimeReference(ITimeReference* target) noexcept final { return this->ProjectTo(target); }
    HRESULT ProjectToUTC() noexcept final { return this->ProjectToUtc(); }
    HRESULT ProjectFromUTC() noexcept final { return this->ProjectFromUtc(); }
};

}  // namespace vemo
