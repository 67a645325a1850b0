/*
 * Makes time zones, time references and locale infos for hosts, lists the zones and locales there
 * are, and converts between Windows and IANA ids. Zone questions go through one catalogue, which
 * is built on first use from an override file or the registry and lasts until Reload swaps it. The
 * lists of IANA ids and locales are likewise built when first asked for. Private helpers may
 * throw; the interface methods catch at their border and clear pointer arguments first, so that an
 * early return leaves null in them.
 */
#include "time/time_zone_factory.h"

#include "hubkit/file_system.h"
#include "hubkit/installation.h"
#include "hubkit/safe_array.h"
#include "platform/nls/product_locale.h"
#include "platform/zones/local_time.h"
#include "time/locale_info.h"
#include "time/time_reference.h"
#include "time/time_zone_info.h"

namespace vemo {
namespace {

constexpr LONGLONG kMillisecondsPerMinute = 60'000;

String OverrideFilePath() {
    const String folder = VEMOSxS::GetCurrentInstallDir();
    const String preferred = folder + u"/TimeZones/vemoTimeZonesOverride.xml";
    return FileExists(preferred) ? preferred : folder + u"/Resources/TimeZones/vemoTimeZonesOverride.xml";
}

/// Checks an out-argument and sets it to null.
template <class T>
HRESULT Clear(T** out) noexcept {
    RETURN_IF_NULL(out);
    *out = nullptr;
    return S_OK;
}

/// Hands what follows an item of a list to `give`; after the last comes the first, with S_FALSE: hosts step through
/// Windows ids and locales in a ring.
template <class List, class Give>
HRESULT GiveNextInRing(const List& list, typename List::const_iterator item, Give give) {
    // A list of one has no next item and an unknown item no place, so both fail. With A, B, C:
    // after A comes B with S_OK, after C comes A with S_FALSE.
    if (list.size() < 2 || item == list.end()) return E_FAIL;
    const bool wraps = ++item == list.end();
    RETURN_IF_FAILED(give(wraps ? list.front() : *item));
    return wraps ? S_FALSE : S_OK;
}

constexpr bool kObservesDaylight = true;

HRESULT MakeReference(ITimeZoneInfo* zone, StringView ianaId, bool daylight, ITimeReference** out) {
    const auto reference = Make<TimeReference>();
    RETURN_IF_FAILED(reference->putref_TimeZoneInfo(zone));
    RETURN_IF_FAILED(reference->put_TimeZoneIanaID(BString(ianaId)));
    RETURN_IF_FAILED(reference->put_RespectsDaylightSavingTime(ToVariantBool(daylight)));
    return reference.CopyTo(out);
}

ComPtr<ITimeZoneInfo> MakeCustomZone(const TIME_ZONE_INFORMATION& rule) {
    const String name(rule.StandardName.view().empty() ? u"Custom Time Zone" : rule.StandardName.view());
    return Make<TimeZoneInfo>(ZoneRecord{{}, name, name, 0, rule, {}});
}

}  // namespace

TimeZoneFactory::TimeZoneFactory() : m_language(VEMOLocale::GetUILangID()), m_overridePath(OverrideFilePath()) {}

// Without an override file the registry supplies the zones; an override that cannot be read does
// not fall back to the registry but to what AddUtcZone makes of an empty table. Running out of
// memory throws before `m_catalog` is set, so the next call tries again. Views taken from the
// catalogue must not outlive a Reload.
ZoneCatalog& TimeZoneFactory::Catalog() {
    if (m_catalog) return *m_catalog;
    SharedZoneTable zones;
    if (!FileExists(m_overridePath)) {
        zones = ReadRegistryZones();
    } else if (const HRESULT result = ReadOverrideZones(m_overridePath, zones); FAILED(result)) {
        if (result == E_OUTOFMEMORY) throw std::bad_alloc();
        zones = AddUtcZone({});
    }
    return m_catalog.emplace(std::move(zones), m_language);
}

// The view points into the catalogue or into `id` itself, so it is good only while both last.
StringView TimeZoneFactory::ResolveWindowsId(BSTR id) {
    return IsSystemZoneId(View(id)) ? Catalog().MachineWindowsId() : View(id);
}

String TimeZoneFactory::ResolveIanaId(BSTR id) {
    return IsSystemZoneId(View(id)) ? Catalog().MachineIanaId() : String(View(id));
}

// Windows-style zones.

ComPtr<ITimeZoneInfo> TimeZoneFactory::MakeZone(StringView windowsId, bool isSystem) {
    const ZoneRecord* found = Catalog().FindZoneRecord(windowsId);
    if (!found) return nullptr;
    // Copied because the table's record must keep its real id, while the new zone may be renamed
    // to "system".
    ZoneRecord record = *found;
    if (isSystem) record.WindowsID = View(kSystemZoneId);
    return Make<TimeZoneInfo>(std::move(record));
}

HRESULT TimeZoneFactory::CreateTimeZoneInfo(BSTR windowsId, ITimeZoneInfo** zone) noexcept try {
    RETURN_IF_FAILED(Clear(zone));
    if (!windowsId) return E_INVALIDARG;
    *zone = MakeZone(ResolveWindowsId(windowsId), IsSystemZoneId(View(windowsId))).detach();
    return *zone ? S_OK : E_FAIL;
}
CATCH_RETURN

HRESULT TimeZoneFactory::TimeZoneIDExists(BSTR windowsId, VARIANT_BOOL* exists) noexcept try {
    // The id is looked up as it stands, without ResolveWindowsId. Null answers false and does not
    // build the catalogue.
    return CopyOut(windowsId && Catalog().FindZoneRecord(View(windowsId)), exists);
}
CATCH_RETURN

HRESULT TimeZoneFactory::QueryLocalTimeZoneID(BSTR* windowsId) noexcept try {
    RETURN_IF_FAILED(Clear(windowsId));
    const StringView id = Catalog().MachineWindowsId();
    return id.empty() ? E_FAIL : CopyOut(id, windowsId);
}
CATCH_RETURN

HRESULT TimeZoneFactory::QueryFirstTimeZoneID(BSTR* windowsId) noexcept try {
    RETURN_IF_FAILED(Clear(windowsId));
    return CopyOut(Catalog().OrderList().front(), windowsId);
}
CATCH_RETURN

HRESULT TimeZoneFactory::QueryNextTimeZoneID(BSTR windowsId, BSTR* next) noexcept try {
    RETURN_IF_FAILED(Clear(next));
    const auto& ids = Catalog().OrderList();
    return GiveNextInRing(ids, std::ranges::find(ids, ResolveWindowsId(windowsId)),
                          [&](StringView id) { return CopyOut(id, next); });
}
CATCH_RETURN

HRESULT TimeZoneFactory::Reload(BSTR path) noexcept try {
    // Null and empty differ here, against the usual custom for a BSTR: null reads the registry, an
    // empty path the override file chosen at construction, other text the file it names.
    SharedZoneTable zones = path ? nullptr : ReadRegistryZones();
    if (path)
        RETURN_IF_FAILED(AsPlainFailure(ReadOverrideZones(View(path).empty() ? m_overridePath : View(path), zones)));
    // Built aside, so zones that cannot be read leave the old catalogue in use. A failed id map
    // does not: the new catalogue is put in place and the failure is still reported.
    ZoneCatalog catalog(std::move(zones), m_language);
    const HRESULT mapped = catalog.ReadIdMap();
    m_catalog = std::move(catalog);
    return AsPlainFailure(mapped);
}
CATCH_RETURN

HRESULT TimeZoneFactory::ExportTimeZones(BSTR path) noexcept try {
    if (!View(path).empty()) return WriteZones(Catalog().Zones(), View(path));
    // The default name is not that of the override, so an export does not become one by itself.
    const String folder = VEMOSxS::GetCurrentInstallDir() + u"/TimeZones";
    return CreateDirectoryTree(folder) ? WriteZones(Catalog().Zones(), folder + u"/vemoTimeZones_NEW.xml") : E_FAIL;
}
CATCH_RETURN

// References.

HRESULT TimeZoneFactory::CreateTimeReference(BSTR windowsId, ITimeReference** reference) noexcept try {
    RETURN_IF_FAILED(Clear(reference));
    ComPtr<ITimeZoneInfo> zone;
    RETURN_IF_FAILED(CreateTimeZoneInfo(windowsId, zone.put()));
    return MakeReference(zone.get(), Catalog().WindowsToIanaId(View(windowsId)), kObservesDaylight, reference);
}
CATCH_RETURN

HRESULT TimeZoneFactory::CreateLocalTimeReference(VARIANT_BOOL, ITimeReference** reference) noexcept try {
    RETURN_IF_FAILED(Clear(reference));
    // An exact match is preferred in any case, and the nearest zone taken without one, so the switch changes nothing.
    const MachineTimeZone machine = GetTimeZoneInformation();
    const StringView id = Catalog().MachineWindowsId();
    // With no Windows id for the machine, its own rule becomes a custom zone, so a reference can
    // still be made.
    const auto zone = id.empty() ? MakeCustomZone(machine.rule) : MakeZone(id, kNamedZone);
    // Daylight saving is respected only while it is in force: hosts take the machine's current offset from this.
    return MakeReference(zone.get(), Catalog().MachineIanaId(), machine.isDaylightTime, reference);
}
CATCH_RETURN

HRESULT TimeZoneFactory::CreateTimeReferenceFromIanaID(BSTR id, ITimeReference** reference) noexcept try {
    RETURN_IF_FAILED(Clear(reference));
    if (!id) return S_FALSE;
    const ZoneCatalog::Identity zone = Catalog().Identify(ResolveIanaId(id));
    // One of the two ids is enough: a zone known by its IANA id alone goes on without a Windows
    // one.
    if (zone.windowsId.empty() && zone.ianaId.empty()) return E_FAIL;
    // For "system" that word stays the id of both zone and reference, while the zone's rules are
    // those of the machine. ResolveSystem in the time values looks for it.
    const bool isSystem = IsSystemZoneId(View(id));
    return MakeReference(MakeZone(zone.windowsId, isSystem).get(), isSystem ? View(id) : zone.ianaId, zone.daylight,
                         reference);
}
CATCH_RETURN

HRESULT TimeZoneFactory::UpdateTimeReferenceIanaID(ITimeReference* reference) noexcept try {
    RETURN_IF_NULL(reference);
    ComPtr<ITimeZoneInfo> zone;
    RETURN_IF_FAILED(reference->get_TimeZoneInfo(zone.put()));
    if (!zone) return reference->put_TimeZoneIanaID(u""_bstr);

    BString windowsId;
    VARIANT_BOOL daylight = VARIANT_TRUE;
    std::optional<LONGLONG> fixedOffset;
    RETURN_IF_FAILED(zone->get_WindowsID(windowsId.put()));
    // A flag that cannot be read counts as daylight saving being respected. Only a reference that
    // ignores it passes a fixed offset on to the lookup.
    if (SUCCEEDED(reference->get_RespectsDaylightSavingTime(&daylight)) && !daylight) {
        ComPtr<ITimeZoneRule> rule;
        LONG offset = 0;
        LONG standardBias = 0;
        RETURN_IF_FAILED(zone->get_DefaultRule(rule.put()));
        RETURN_IF_FAILED(rule ? rule->get_Bias(&offset) : E_FAIL);
        RETURN_IF_FAILED(rule->get_StandardBias(&standardBias));
        fixedOffset = LONGLONG{offset} - standardBias;
    }
    return reference->put_TimeZoneIanaID(BString(Catalog().WindowsToIanaId(windowsId.view(), fixedOffset)));
}
CATCH_RETURN

// Between the two kinds of id.

HRESULT TimeZoneFactory::ConvertIanaIDToWindowsID(BSTR ianaId, BSTR* windowsId) noexcept try {
    RETURN_IF_FAILED(Clear(windowsId));
    // Null and unknown ids both end as E_INVALIDARG, whereas ConvertWindowsIDToIanaID gives an
    // empty text for an unknown one.
    const String id = ianaId ? Catalog().IanaToWindowsId(View(ianaId)) : String();
    return id.empty() ? E_INVALIDARG : CopyOut(id, windowsId);
}
CATCH_RETURN

HRESULT TimeZoneFactory::ConvertWindowsIDToIanaID(BSTR windowsId, VARIANT_BOOL daylight, BSTR* ianaId) noexcept try {
    RETURN_IF_FAILED(Clear(ianaId));
    // An unknown id gives an empty text with S_OK: hosts test the text, not the result.
    return CopyOut(Catalog().ConvertWindowsId(View(windowsId), daylight != VARIANT_FALSE), ianaId);
}
CATCH_RETURN

HRESULT TimeZoneFactory::QueryIanaIDs(BSTR windowsId, SAFEARRAY** ianaIds) noexcept try {
    RETURN_IF_FAILED(Clear(ianaIds));
    if (!windowsId) return E_INVALIDARG;
    const StringView wanted = ResolveWindowsId(windowsId);
    // The texts stay owned by `ids` until the array exists, so a failure to make it frees them.
    // Then `detach` moves each into the array, which owns it from there on; copying the bare
    // pointers instead would free them twice.
    std::vector<BString> ids;
    for (const auto& [ianaId, mapped] : Catalog().IdMap()) {
        if (mapped == wanted) ids.emplace_back(ianaId);
    }
    Variant array;
    RETURN_IF_FAILED(SafeArray::ToVariant(VT_BSTR, nullptr, ids.size(), array.put()));
    std::ranges::transform(ids, SafeArray(array).Elements<BSTR>().begin(), &BString::detach);
    *ianaIds = array.detach().parray;
    return S_OK;
}
CATCH_RETURN

// IANA zones.

HRESULT TimeZoneFactory::QueryDefaultIanaID(BSTR* ianaId) noexcept try {
    RETURN_IF_FAILED(Clear(ianaId));
    return CopyOut(Catalog().MachineIanaId(), ianaId);
}
CATCH_RETURN

HRESULT TimeZoneFactory::QueryIanaDisplayName(BSTR id, BSTR* name, BSTR* longName) noexcept try {
    if (longName) *longName = nullptr;
    RETURN_IF_FAILED(Clear(name));
    const String resolved = ResolveIanaId(id);
    const ZoneRecord* record = Catalog().FindZoneRecord(resolved);
    // A record that is not also an IANA zone is a Windows one, and has only the one name to give.
    if (record && !IanaZones().contains(resolved)) return CopyOut(record->DisplayName, name);

    const auto names = Catalog().DisplayNames(resolved);
    if (!names) return S_FALSE;
    // Both texts are made before `name` is set, so a failure on the long one leaves `name` null
    // and frees the short.
    BString shortName(names->name);
    if (longName && !names->longName.empty()) RETURN_IF_FAILED(CopyOut(names->longName, longName));
    *name = shortName.detach();
    return S_OK;
}
CATCH_RETURN

HRESULT TimeZoneFactory::QueryTimeZoneOffsets(BSTR id, LONG* rawOffset, LONG* daylightSaving) noexcept try {
    RETURN_IF_NULL(rawOffset && daylightSaving);
    const String resolved = ResolveIanaId(id);
    const ZoneRecord* record = Catalog().FindZoneRecord(resolved);
    // ICU's catalogue has "Asia/Calcutta", but the machine's zone may well be spelt "Asia/Kolkata".
    if (!record || IanaZones().contains(resolved)) {
        const auto offsets = StandingOffsets(resolved);
        if (!offsets) return E_FAIL;
        *rawOffset = offsets->raw;
        return CopyOut(offsets->daylightSaving, daylightSaving);
    }
    // Windows counts the minutes to add to local time to reach UTC, while hosts get milliseconds
    // ahead of UTC, hence the change of sign. Bias -60 and StandardBias 0 give a raw offset of
    // 3,600,000, and DaylightBias -60 gives 3,600,000 for daylight saving.
    const TIME_ZONE_INFORMATION& rule = record->defaultRule;
    // Without a change date the zone has no daylight time, and a DaylightBias left in the rule
    // must not count.
    const bool hasDaylight = rule.DaylightDate.wMonth != 0 || rule.DaylightDate.wDay != 0;
    *rawOffset = static_cast<LONG>((LONGLONG{rule.Bias} + rule.StandardBias) * -kMillisecondsPerMinute);
    return CopyOut(static_cast<LONG>(hasDaylight ? rule.DaylightBias * -kMillisecondsPerMinute : 0), daylightSaving);
}
CATCH_RETURN

const std::vector<StringView>& TimeZoneFactory::IanaOrder() {
    // An empty list is not remembered as such and is built again on the next call.
    if (m_ianaOrder.empty()) m_ianaOrder = IanaOrderList(m_language);
    return m_ianaOrder;
}

HRESULT TimeZoneFactory::QueryFirstIanaID(BSTR* ianaId) noexcept try {
    RETURN_IF_FAILED(Clear(ianaId));
    return IanaOrder().empty() ? E_FAIL : CopyOut(IanaOrder().front(), ianaId);
}
CATCH_RETURN

HRESULT TimeZoneFactory::QueryNextIanaID(BSTR ianaId, BSTR* next) noexcept try {
    RETURN_IF_FAILED(Clear(next));
    const auto& ids = IanaOrder();
    // No ring, unlike the Windows ids and locales: hosts of the IANA list came later and stop at its end.
    auto found = std::ranges::find(ids, ResolveIanaId(ianaId));
    // The last id and an unknown one end alike, with S_FALSE and null: of A and B, A gives B and B
    // gives nothing.
    return found == ids.end() || ++found == ids.end() ? S_FALSE : CopyOut(*found, next);
}
CATCH_RETURN

// Locales.

const std::vector<const InstalledLocale*>& TimeZoneFactory::Locales() {
    if (!m_locales.empty()) return m_locales;
    // Sorts by English name without regard to case. The LCID is part of the key, so two locales of
    // the same name both stay in the list. The pointers are kept, so InstalledLocales must return
    // objects that last.
    std::map<std::pair<String, LCID>, const InstalledLocale*> byName;
    for (const InstalledLocale& locale : InstalledLocales())
        byName[{MakeUpper(LocaleInfoData::Of(locale).EnglishDisplayName), locale.id}] = &locale;
    m_locales.reserve(byName.size());
    for (const auto& [name, locale] : byName) m_locales.push_back(locale);
    return m_locales;
}

const InstalledLocale* TimeZoneFactory::FindLocale(LCID id) {
    const auto found = std::ranges::find(Locales(), id, &InstalledLocale::id);
    return found != m_locales.end() ? *found : nullptr;
}

HRESULT TimeZoneFactory::QueryFirstLocaleID(LCID* locale) noexcept try {
    RETURN_IF_NULL(locale);
    return Locales().empty() ? E_FAIL : CopyOut(Locales().front()->id, locale);
}
CATCH_RETURN

HRESULT TimeZoneFactory::QueryNextLocaleID(LCID locale, LCID* next) noexcept try {
    RETURN_IF_NULL(next);
    // Both calls give the same cached vector, so the iterator belongs to the list whichever
    // argument is evaluated first.
    return GiveNextInRing(Locales(), std::ranges::find(Locales(), locale, &InstalledLocale::id),
                          [&](const InstalledLocale* following) { return CopyOut(following->id, next); });
}
CATCH_RETURN

HRESULT TimeZoneFactory::CreateLocaleInfo(LCID locale, ILocaleInfo** info) noexcept try {
    RETURN_IF_FAILED(Clear(info));
    const InstalledLocale* found = FindLocale(locale);
    // An LCID that is not installed gives E_FAIL, even a valid one; IsLocaleInstalled asks the
    // same list.
    return found ? MakeOut<LocaleInfo>(info, LocaleInfoData::Of(*found)) : E_FAIL;
}
CATCH_RETURN

HRESULT TimeZoneFactory::IsLocaleInstalled(LCID locale, VARIANT_BOOL* installed) noexcept try {
    return CopyOut(FindLocale(locale) != nullptr, installed);
}
CATCH_RETURN

}  // namespace vemo
