/*
 * Converts times between the zones of two references, or to and from UTC, and stores those zones.
 * A reference can name its zone by an IANA id, by a zone object or by both. Changes of zone go
 * through Take, which keeps the settings as given beside an effective zone in which "system" is
 * replaced by the machine's zone. Conversions use the effective zone and prefer IANA data to the
 * zone object, while copies, comparison and the XML and JSON forms use the settings as given.
 * S_FALSE from a projection means that there was nothing to convert.
 */
#include "time/time_reference.h"

#include <cmath>

#include "hubkit/js_time.h"
#include "platform/automation/ole_date.h"
#include "platform/registry/reg_key.h"
#include "time/timestamp_offset.h"

namespace vemo {
namespace {

using Settings = TimeReference::Settings;

constexpr USHORT kVersionWithIanaId = 2;
// WriteTo picks the stored form by these two limits: from 330 on the IANA id is written, and from
// 360 on "system" is written as such.
constexpr vemoTalvikVersion kFirstDocumentWithIanaId{330};
constexpr vemoTalvikVersion kFirstDocumentWithSystemId{360};
constexpr ULARGE_INTEGER kSizeWithoutZone = 262;

/// Null without a zone.
HRESULT QueryWindowsId(const ComPtr<ITimeZoneInfo>& zone, BString& id) noexcept {
    return zone ? zone->get_WindowsID(id.put()) : S_OK;
}

// Reads through the interface, so the other reference need not be a TimeReference. From a
// TimeReference this gets the settings as given, with "system" not yet resolved.
HRESULT ReadSettings(ITimeReference& reference, Settings& settings) {
    BString id;
    RETURN_IF_FAILED(reference.get_TimeZoneIanaID(id.put()));
    settings.zone.ianaId = id.view();
    RETURN_IF_FAILED(reference.get_TimeZoneInfo(settings.zone.info.put()));
    RETURN_IF_FAILED(reference.get_RespectsDaylightSavingTime(&settings.daylight));
    return reference.get_RespectsDynamicAdjustmentRules(&settings.dynamicRules);
}

/// Replaces the chosen parts by those of the machine's zone. Without a factory they stay.
HRESULT TakeMachineZone(TimeReference::NamedZone& zone, bool ianaId, bool info) {
    if (!ianaId && !info) return S_OK;
    ComPtr<ITimeZoneFactory3> factory;
    // A machine without the factory is no error here. Just a lack of memory is passed on.
    if (const HRESULT result = CreateOrFail(factory, CLSID_TimeZoneFactory); FAILED(result))
        return OnlyOutOfMemory(result);
    BString id;
    if (ianaId) {
        RETURN_IF_FAILED(OnlyOutOfMemory(factory->QueryDefaultIanaID(id.put())));
        // If the query failed for another reason than memory, the id is empty here, and the
        // effective zone has no IANA id instead of "system".
        zone.ianaId = id.view();
    }
    if (!info) return S_OK;
    RETURN_IF_FAILED(OnlyOutOfMemory(factory->QueryLocalTimeZoneID(id.put())));
    return OnlyOutOfMemory(factory->CreateTimeZoneInfo(id, zone.info.put()));
}

/// By a Windows id or an IANA id. `zone` is empty when there is none.
HRESULT LoadZoneInfoByID(BSTR id, ComPtr<ITimeZoneInfo>& zone) noexcept {
    zone.reset();
    ComPtr<ITimeZoneFactory3> factory;
    RETURN_IF_FAILED(CreateOrFail(factory, CLSID_TimeZoneFactory));
    // The id is first tried as a Windows id. A lack of memory ends the search, because it says
    // nothing about the id; after any other failure the id is taken for an IANA id and converted.
    const HRESULT result = factory->CreateTimeZoneInfo(id, zone.put());
    if (SUCCEEDED(result) || result == E_OUTOFMEMORY) return result;
    BString windowsId;
    RETURN_IF_FAILED(factory->ConvertIanaIDToWindowsID(id, windowsId.put()));
    return factory->CreateTimeZoneInfo(windowsId, zone.put());
}

bool IanaConversionAllowed() {
    // Read once per process, on first use, so a changed setting takes effect after a restart. A
    // missing value counts as 0, which allows conversion, and any other number blocks it.
    static const bool kAllowed = RegKey::Open(HKEY_CURRENT_USER, u"Software\\VEMO\\TalvikPro\\Settings")
                                     .ReadDword(u"BlockIANATimeZoneConversion")
                                     .value_or(0) == 0;
    return kAllowed;
}

HRESULT ConvertByZoneObject(ITimeZoneInfo& zone, const Settings& switches, TimeReference::Direction direction,
                            _WKSDateTime& fields) noexcept {
    const auto admin = Query<ITimeZoneInfoAdmin>(&zone);
    RETURN_IF_NULL(admin);
    // The input is copied so that the call does not read from the structure that it writes to.
    const _WKSDateTime given = fields;
    return direction == TimeReference::Direction::ToUtc
               ? admin->ConvertLocalToUTC(switches.dynamicRules, switches.daylight, &given, &fields)
               : admin->ConvertUTCToLocal(switches.dynamicRules, switches.daylight, &given, &fields);
}

/// Wall-clock time in `source` to wall-clock time in `target`; null stands for UTC.
HRESULT ConvertThroughIanaZones(ITime& time, const Zone* source, const Zone* target) noexcept {
    using std::chrono::floor, std::chrono::seconds;
    constexpr double kMostMilliseconds = 0x1p53;
    DATE date = 0;
    RETURN_IF_FAILED(time.QueryOleTime(&date));
    const double sinceEpoch = ConvertToJStime(date);
    // From 2^53 on, a double no longer holds every whole number, so the milliseconds would be
    // inexact. The negated form also refuses NaN, which fails every comparison.
    if (!(std::abs(sinceEpoch) < kMostMilliseconds)) return E_FAIL;

    MillisecondTime moment{std::chrono::milliseconds(static_cast<LONGLONG>(sinceEpoch))};
    // The wall clock is first read as though it were UTC and then put right by the source offset;
    // this must come first, because OffsetAt is asked with the UTC moment. From a zone at +2:00 to
    // one at -5:00, 14:00 becomes 12:00 and then 07:00. For times before 1970, floor gives the
    // second that holds the moment: -500 ms lies in second -1, where a cast would give 0.
    if (source) moment -= source->OffsetOfLocal(floor<seconds>(moment));
    if (target) moment += target->OffsetAt(floor<seconds>(moment));
    return time.SetFromOleTime(ConvertFromJStime(static_cast<double>(moment.time_since_epoch().count())));
}

HRESULT ReadJsonSwitch(IJSONObject& source, BSTR name, VARIANT_BOOL& value) noexcept {
    VARIANT_BOOL read = VARIANT_FALSE;
    VARIANT_BOOL found = VARIANT_FALSE;
    RETURN_IF_FAILED(source.GetValueAsBoolean(name, &read, &found));
    // A member that is not found leaves the value as it was.
    return found ? Store(value, read) : S_OK;
}

HRESULT ReadXmlSwitch(IXMLSerializeData& data, BSTR name, VARIANT_BOOL& value) noexcept {
    bool read = false;
    const HRESULT result = ReadMember(data, name, read);
    // With any other result the value is not touched, so the caller's default stands.
    return result == S_OK ? CopyOut(read, &value) : result;
}

}  // namespace

HRESULT TimeReference::Take(Settings settings) {
    NamedZone effective = settings.zone;
    BString windowsId;
    RETURN_IF_FAILED(OnlyOutOfMemory(QueryWindowsId(effective.info, windowsId)));
    // One "system" is enough to replace both parts, so that the effective id and zone object do
    // not describe different zones.
    const bool isSystem = IsSystemZoneId(effective.ianaId) || IsSystemZoneId(windowsId.view());
    RETURN_IF_FAILED(TakeMachineZone(effective, isSystem, isSystem));
    // The members change after the last step that can return a failure. The cached zone belongs to
    // the former id and must be dropped, or conversions would go on in the old zone.
    m_settings = std::move(settings);
    m_effective = std::move(effective);
    m_ianaZone = nullptr;
    return S_OK;
}

HRESULT TimeReference::put_TimeZoneIanaID(BSTR id) noexcept try {
    return Take({{String(View(id)), m_settings.zone.info}, m_settings.daylight, m_settings.dynamicRules});
}
CATCH_RETURN

HRESULT TimeReference::putref_TimeZoneInfo(ITimeZoneInfo* zone) noexcept try {
    return Take({{m_settings.zone.ianaId, zone}, m_settings.daylight, m_settings.dynamicRules});
}
CATCH_RETURN

// Projection.

const Zone* TimeReference::IanaZone() {
    // Kept until Take resets it. An id without a zone is looked up again at each call.
    if (!m_ianaZone && IanaConversionAllowed()) m_ianaZone = Zone::Find(m_effective.ianaId);
    return m_ianaZone;
}

HRESULT TimeReference::ResultWithoutZone() const {
    // An id that was given but led to no zone is an error. Without an id, or with ids blocked, the
    // time simply stays as it is.
    return !m_effective.ianaId.empty() && IanaConversionAllowed() ? E_INVALIDARG : S_FALSE;
}

HRESULT TimeReference::ProjectOneWay(ITime* time, Direction direction) noexcept try {
    RETURN_IF_NULL(time);
    // The IANA zone alone decides, whatever the switches, to the millisecond: hosts ask it for the true local time.
    if (const Zone* zone = IanaZone())
        return direction == Direction::ToUtc ? ConvertThroughIanaZones(*time, zone, nullptr)
                                             : ConvertThroughIanaZones(*time, nullptr, zone);
    if (!m_effective.info) return ResultWithoutZone();

    _WKSDateTime fields{};
    RETURN_IF_FAILED(time->QueryWKSDateTime(&fields));
    // The zone comes from the effective settings, the switches from the given ones, since Take
    // changes no switch.
    RETURN_IF_FAILED(ConvertByZoneObject(*m_effective.info, m_settings, direction, fields));
    return time->SetFromWKSDateTime(&fields);
}
CATCH_RETURN

HRESULT TimeReference::ProjectThroughUtc(ITime& time, ITimeReference& target) {
    _WKSDateTime fields{};
    // Works on a second time object, so that a failure in either half leaves the caller's time as
    // it was. Project comes here when one side lacks a zone object, and each reference then
    // converts its half with the zone data that it has.
    ComPtr<ITime> moved;
    RETURN_IF_FAILED(time.QueryWKSDateTime(&fields));
    RETURN_IF_FAILED(CreateOrFail(moved, CLSID_Time));
    RETURN_IF_FAILED(moved->SetFromWKSDateTime(&fields));
    RETURN_IF_FAILED(ProjectToUTC(moved.get()));
    RETURN_IF_FAILED(target.ProjectFromUTC(moved.get()));
    RETURN_IF_FAILED(moved->QueryWKSDateTime(&fields));
    return time.SetFromWKSDateTime(&fields);
}

HRESULT TimeReference::Project(ITime* time, ITimeReference* target) noexcept try {
    RETURN_IF_NULL(time);
    if (!target) return S_FALSE;
    Settings theirs;
    BString windowsId;
    NamedZone& there = theirs.zone;
    RETURN_IF_FAILED(ReadSettings(*target, theirs));
    RETURN_IF_FAILED(QueryWindowsId(there.info, windowsId));
    // With ids blocked, the target's id must not count in the tests below, which leaves its zone
    // object alone to decide.
    if (!IanaConversionAllowed()) there.ianaId.clear();
    // Two references that both follow the machine agree by definition, so this is settled before
    // any lookup.
    if (IsSystemZoneId(there.ianaId) && IsSystemZoneId(m_settings.zone.ianaId)) return S_FALSE;
    // The target was read as given, so its "system" is resolved here. This side was resolved in
    // Take.
    RETURN_IF_FAILED(TakeMachineZone(there, IsSystemZoneId(there.ianaId), IsSystemZoneId(windowsId.view())));
    if (!there.ianaId.empty() && there.ianaId == m_effective.ianaId) return S_FALSE;

    const Zone* from = IanaZone();
    const Zone* to = Zone::Find(there.ianaId);
    if (from && to) return ConvertThroughIanaZones(*time, from, to);
    // From here on at least one side has no IANA zone. A target id that leads nowhere is an error
    // unless a zone object can stand in for it, whereas a target that names no zone at all leaves
    // the time alone further down.
    if (!to && !there.info && !there.ianaId.empty()) return E_INVALIDARG;
    if (!from && !m_effective.info) return ResultWithoutZone();
    if (!to && !there.info) return S_FALSE;
    // Two zone objects can convert directly. If this side has just an IANA zone and the target
    // just a zone object, no single method knows both, so the way leads through UTC.
    if (!m_effective.info || !there.info) return ProjectThroughUtc(*time, *target);

    _WKSDateTime fields{};
    RETURN_IF_FAILED(time->QueryWKSDateTime(&fields));
    // Each half obeys the switches of its own reference: ours on the way to UTC, the target's on
    // the way back.
    RETURN_IF_FAILED(ConvertByZoneObject(*m_effective.info, m_settings, Direction::ToUtc, fields));
    RETURN_IF_FAILED(ConvertByZoneObject(*there.info, theirs, Direction::FromUtc, fields));
    return time->SetFromWKSDateTime(&fields);
}
CATCH_RETURN

HRESULT TimeReference::QueryTimestampOffset(ITime* time, ITimestampOffset** timestamp) noexcept try {
    RETURN_IF_NULL(timestamp);
    *timestamp = nullptr;
    RETURN_IF_NULL(time);
    DATE local = 0;
    DATE utc = 0;
    ComPtr<ITime> moved;
    RETURN_IF_FAILED(time->QueryOleTime(&local));
    RETURN_IF_FAILED(CreateOrFail(moved, CLSID_Time));
    RETURN_IF_FAILED(moved->SetFromOleTime(local));
    // Runs on a copy, because the caller's time must keep its value.
    const HRESULT projected = ProjectToUTC(moved.get());
    RETURN_IF_FAILED(projected);
    RETURN_IF_FAILED(moved->QueryOleTime(&utc));

    // Local minus UTC: 14:00 against 12:00 gives 120, and 07:00 against 12:00 gives -300. S_FALSE
    // passes the check above and means that nothing was converted, so the offset is 0.
    const double minutes = projected == S_OK ? (ConvertToJStime(local) - ConvertToJStime(utc)) / 60'000 : 0;
    const auto result = Make<TimestampOffset>(local);
    // The clamp comes before the cast, since converting a double that does not fit into a SHORT is
    // undefined.
    RETURN_IF_FAILED(
        result->put_OffsetInMinutes(static_cast<SHORT>(std::clamp<double>(minutes, INT16_MIN, INT16_MAX))));
    return result.CopyTo(timestamp);
}
CATCH_RETURN

// Copies.

HRESULT TimeReference::TakeCopy(Settings settings) {
    // The zone object is cloned so that a copy does not share it with its source.
    RETURN_IF_FAILED(CloneOf(settings.zone.info.get(), settings.zone.info));
    return Take(std::move(settings));
}

HRESULT TimeReference::Clone(IClone** clone) noexcept try {
    RETURN_IF_NULL(clone);
    *clone = nullptr;
    const auto copy = Make<TimeReference>();
    // The settings as given are copied, not the effective zone, so a clone of a "system" reference
    // still follows the machine.
    RETURN_IF_FAILED(copy->TakeCopy(m_settings));
    return copy.CopyTo(clone);
}
CATCH_RETURN

HRESULT TimeReference::Assign(IClone* source) noexcept try {
    const auto other = Query<ITimeReference>(source);
    if (!other) return E_INVALIDARG;
    Settings settings;
    // The source is read completely before anything changes here, so a failed read leaves this
    // reference intact.
    RETURN_IF_FAILED(ReadSettings(*other, settings));
    return TakeCopy(std::move(settings));
}
CATCH_RETURN

HRESULT TimeReference::IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept try {
    RETURN_IF_NULL(equal);
    const auto reference = Query<ITimeReference>(other);
    if (!reference) return E_INVALIDARG;
    Settings theirs;
    RETURN_IF_FAILED(ReadSettings(*reference, theirs));

    const NamedZone& ours = m_settings.zone;
    if (ours.info && theirs.zone.info && !IsSameObject(ours.info.get(), theirs.zone.info.get())) {
        // Callers rely on all references to UTC being equal, whatever their switches and IANA ids.
        BString ourId;
        BString theirId;
        RETURN_IF_FAILED(QueryWindowsId(ours.info, ourId));
        RETURN_IF_FAILED(QueryWindowsId(theirs.zone.info, theirId));
        if (EqualsNoCase(ourId.view(), u"UTC") && EqualsNoCase(theirId.view(), u"UTC")) return CopyOut(true, equal);
    }
    // The settings are compared as given, so a reference with the id "system" differs from one
    // that names the machine's zone outright, although both convert alike.
    return CopyOut(m_settings.daylight == theirs.daylight && m_settings.dynamicRules == theirs.dynamicRules &&
                       ours.ianaId == theirs.zone.ianaId && AreEqual(ours.info.get(), theirs.zone.info.get()),
                   equal);
}
CATCH_RETURN

// Stored forms.

HRESULT TimeReference::GetSizeMax(ULARGE_INTEGER* size) noexcept {
    return CopyOut(kSizeWithoutZone + SizeMaxOf(m_settings.zone.info.get()), size);
}

HRESULT TimeReference::ReadFrom(IStream& stream) {
    USHORT version = 0;
    Settings settings;
    RETURN_IF_FAILED(ReadVersionWord(stream, kVersionWithIanaId, &version));
    RETURN_IF_FAILED(LoadObject(settings.zone.info, stream));
    RETURN_IF_FAILED(ReadFields(stream, settings.daylight, settings.dynamicRules));
    // Version 1 ends before the id, which then stays empty.
    if (version >= kVersionWithIanaId) RETURN_IF_FAILED(ReadString(stream, settings.zone.ianaId));
    return Take(std::move(settings));
}

HRESULT TimeReference::WriteTo(IStream& stream, BOOL clearDirty) {
    const vemoTalvikVersion document = HkStreamGetDocumentVersion(stream);
    // A "system" reference goes into a 360 document as it is. A 340 document gets the machine's
    // present zone with its IANA id under version 2, and a 320 document gets the zone object
    // without an id under version 1.
    const NamedZone& zone = document >= kFirstDocumentWithSystemId ? m_settings.zone : m_effective;
    const bool withIanaId = document >= kFirstDocumentWithIanaId;
    // The version must agree with the last line of this method, because ReadFrom decides by it
    // whether an id follows.
    RETURN_IF_FAILED(WriteVersionWord(stream, withIanaId ? kVersionWithIanaId : 1));
    RETURN_IF_FAILED(SaveObject(zone.info.get(), stream, clearDirty));
    if (FAILED(WriteFields(stream, m_settings.daylight))) return E_FAIL;
    RETURN_IF_FAILED(WriteFields(stream, m_settings.dynamicRules));
    return withIanaId && FAILED(WriteString(stream, zone.ianaId)) ? E_FAIL : S_OK;
}

HRESULT TimeReference::Serialize(IXMLSerializeData* data) noexcept {
    RETURN_IF_NULL(data);
    BString windowsId;
    RETURN_IF_FAILED(QueryWindowsId(m_settings.zone.info, windowsId));
    // A braced list is evaluated from left to right, which fixes the order of the members. All
    // calls have been made by the time MembersAdded sees their results.
    return MembersAdded({SetXmlTypeInDocumentNamespace(*data, u"TimeReference"_bstr),
                         m_settings.zone.info ? AddTextMember(*data, u"TimeZoneNameID"_bstr, windowsId.view()) : S_OK,
                         data->AddBoolean(u"RespectsDaylightSavingTime"_bstr, m_settings.daylight),
                         data->AddBoolean(u"RespectsDynamicAdjustmentRules"_bstr, m_settings.dynamicRules),
                         AddTextMember(*data, u"TimeZoneIanaID"_bstr, m_settings.zone.ianaId)});
}

HRESULT TimeReference::Deserialize(IXMLSerializeData* data) noexcept try {
    RETURN_IF_NULL(data);
    // Documents from before the daylight switch mean it off, and may name zones that this machine lacks.
    Settings settings{{m_settings.zone.ianaId, nullptr}, VARIANT_FALSE, m_settings.dynamicRules};
    BString windowsId;
    RETURN_IF_FAILED(ReadMember(*data, u"TimeZoneNameID"_bstr, windowsId));
    if (!windowsId.empty()) RETURN_IF_FAILED(OnlyOutOfMemory(LoadZoneInfoByID(windowsId, settings.zone.info)));
    RETURN_IF_FAILED(ReadXmlSwitch(*data, u"RespectsDaylightSavingTime"_bstr, settings.daylight));
    RETURN_IF_FAILED(ReadXmlSwitch(*data, u"RespectsDynamicAdjustmentRules"_bstr, settings.dynamicRules));
    RETURN_IF_FAILED(ReadMember(*data, u"TimeZoneIanaID"_bstr, settings.zone.ianaId));
    return Take(std::move(settings));
}
CATCH_RETURN

HRESULT TimeReference::ToJSON(IPropertySet*, IJSONObject* target) noexcept try {
    if (!target) return E_INVALIDARG;
    BString windowsId;
    RETURN_IF_FAILED(QueryWindowsId(m_settings.zone.info, windowsId));
    // Without a zone object the timeZone member is left out, and FromJSON then keeps the zone
    // object that it has.
    return MembersAdded({target->AddString(u"type"_bstr, u"TimeReference"_bstr),
                         m_settings.zone.info ? target->AddString(u"timeZone"_bstr, windowsId) : S_OK,
                         target->AddBoolean(u"respectsDaylightSaving"_bstr, m_settings.daylight),
                         target->AddBoolean(u"respectsDynamicAdjustmentRules"_bstr, m_settings.dynamicRules),
                         target->AddString(u"timeZoneIANA"_bstr, BString(m_settings.zone.ianaId))});
}
CATCH_RETURN

HRESULT TimeReference::FromJSON(IPropertySet*, IJSONObject* source) noexcept try {
    if (!source) return E_INVALIDARG;
    // Starts from the present settings, so members that the source lacks keep their values. The
    // object itself changes in Take, after the reads have succeeded.
    Settings settings = m_settings;
    BString id;
    VARIANT_BOOL found = VARIANT_FALSE;
    RETURN_IF_FAILED(source->GetValueAsString(u"timeZone"_bstr, id.put(), &found));
    if (found && !id.empty()) {
        // Unlike in the XML form, a zone that cannot be loaded fails the whole call.
        RETURN_IF_FAILED(AsPlainFailure(LoadZoneInfoByID(id, settings.zone.info)));
    }
    RETURN_IF_FAILED(ReadJsonSwitch(*source, u"respectsDaylightSaving"_bstr, settings.daylight));
    RETURN_IF_FAILED(ReadJsonSwitch(*source, u"respectsDynamicAdjustmentRules"_bstr, settings.dynamicRules));
    RETURN_IF_FAILED(source->GetValueAsString(u"timeZoneIANA"_bstr, id.put(), &found));
    // An empty string counts here and clears the id, while an empty timeZone is passed over above.
    if (found) settings.zone.ianaId = id.view();
    return Take(std::move(settings));
}
CATCH_RETURN

}  // namespace vemo
