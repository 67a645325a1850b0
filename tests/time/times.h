// Times and references from texts, and back.
#pragma once

#include "support/faults.h"
#include "support/testing.h"
#include "support/text_forms.h"
#include "support/values.h"
#include "vemo/collections.h"
#include "vemo/json.h"
#include "vemo/time.h"
#include "vemo/xml.h"

namespace vemo::test {

/// Null for an empty text.
inline ComPtr<ITime> TimeAt(std::string_view iso) {
    // InstantAt and ExtentOf rely on this for a missing time or an open end.
    if (iso.empty()) return nullptr;
    auto time = Create<ITime>(CLSID_Time);
    Require(time->SetFromXMLTimeString(Text(iso), nullptr));
    return time;
}

/// ISO text without a fraction of zero; empty for null.
inline std::string Iso(const ComPtr<ITime>& time) {
    if (!time) return {};
    const std::string text = ToUtf8(Get(time, &ITime::QueryTimeString, vemoTimeIsoFraction));
    // Whole seconds come with the fraction .0, which is cut so that expectations can end in
    // T00:00:00. A fraction such as .5 stays.
    return text.ends_with(".0") ? text.substr(0, text.size() - 2) : text;
}

inline ComPtr<ITimeDuration> DurationOf(std::string_view text) {
    auto duration = Create<ITimeDuration>(CLSID_TimeDuration);
    Require(duration->SetFromDurationString(Text(text)));
    return duration;
}

inline std::string DurationText(const ComPtr<ITimeDuration>& duration) {
    return ToUtf8(Get(duration, &ITimeDuration::QueryDurationString));
}

// Gives a new factory at each call, but the zone list behind the factories is shared: a Reload
// through one is seen by the next.
inline ComPtr<ITimeZoneFactory3> Factory() { return Create<ITimeZoneFactory3>(CLSID_TimeZoneFactory); }

/// With an IANA id alone.
inline ComPtr<ITimeReference> IanaReference(std::string_view id) {
    auto reference = Create<ITimeReference>(CLSID_TimeReference);
    // An unknown id is stored too; it shows when the reference is used.
    Require(reference->put_TimeZoneIanaID(Text(id)));
    return reference;
}

inline ComPtr<ITimeZoneInfo> WindowsZone(std::string_view id) {
    return Get(Factory(), &ITimeZoneFactory::CreateTimeZoneInfo, Text(id).get());
}

/// With a zone object alone.
inline ComPtr<ITimeReference> ZoneReference(std::string_view windowsId) {
    auto reference = Create<ITimeReference>(CLSID_TimeReference);
    Require(reference->putref_TimeZoneInfo(WindowsZone(windowsId).get()));
    return reference;
}

inline ComPtr<ITimeInstant> InstantAt(std::string_view iso, const ComPtr<ITimeReference>& reference = nullptr) {
    auto instant = Create<ITimeInstant>(CLSID_TimeInstant);
    // Either part may be null: an empty iso gives an instant without a time, and the reference is
    // missing by default.
    Require(instant->putref_Time(TimeAt(iso).get()));
    Require(instant->putref_TimeReference(reference.get()));
    return instant;
}

inline ComPtr<ITimeExtent> ExtentOf(std::string_view start, std::string_view end,
                                    const ComPtr<ITimeReference>& reference = nullptr) {
    auto extent = Create<ITimeExtent>(CLSID_TimeExtent);
    // Both ends go in with one call, so neither is checked against an end that is about to be
    // replaced.
    Require(extent->SetExtent(TimeAt(start).get(), TimeAt(end).get()));
    Require(extent->putref_TimeReference(reference.get()));
    return extent;
}

// Returns the result code instead of requiring success, so that a caller can check a refusal.
inline HRESULT FromXml(std::string_view xml, ComPtr<IUnknown>& object) {
    return Create<IXMLSerializer>(CLSID_XMLSerializer)->LoadFromString(Text(xml), nullptr, nullptr, object.put());
}

inline std::string Replaced(std::string text, std::string_view old, std::string_view with) {
    // Replaces the first occurrence. When old is not found, find gives npos and replace throws
    // std::out_of_range, so a pattern that no longer fits cannot go unnoticed.
    return text.replace(text.find(old), old.size(), with);
}

}  // namespace vemo::test
