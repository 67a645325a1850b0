/*
 * Translates IANA ids to Windows ids and gives zones their offsets and display names, by joining
 * ICU's data with the system's tzdata. Offsets come from tzdata's closing rules first and from ICU
 * only as a fallback; Windows ids come from ICU, after short tables that correct it, and tzdata's
 * links lead on from an id that has none. CanonicalZoneId stands in front of most ICU lookups,
 * because it turns an unknown id into an empty string. The tables are built on first use and then
 * only read, while the books of names keep growing under a mutex.
 */
#include "platform/zones/zone_ids.h"

#include <unicode/tzfmt.h>
#include <unicode/ucal.h>
#include <unicode/ures.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/nls/icu_data.h"
#include "platform/zones/zone_file.h"

namespace vemo {
namespace {

using icu_data::ReadText;
using icu_data::Require;

constexpr LONG kMillisecondsPerMinute = 60'000;
constexpr std::size_t kLongestId = 64;
// The most links that WindowsIdOfZone follows, so it tries five ids at most. The bound also ends a
// chain that runs in a circle.
constexpr int kLongestLinkChain = 4;

struct ZoneOfWindowsId {
    StringView ianaId;
    StringView windowsId;
};

/// Where ICU's data is older than tzdata: zones that came later, and zones whose offsets have since moved them to
/// another Windows zone. The Windows zones are those of the CLDR mapping of 2025.
constexpr ZoneOfWindowsId kZonesNewerThanIcu[] = {
    {u"America/Chihuahua", u"Central Standard Time (Mexico)"},
    {u"America/Ciudad_Juarez", u"Mountain Standard Time"},
    {u"America/Coyhaique", u"Magallanes Standard Time"},
    {u"America/Ojinaga", u"Central Standard Time"},
    {u"Asia/Almaty", u"West Asia Standard Time"},
    {u"Asia/Qostanay", u"West Asia Standard Time"},
};

/// Windows zones whose main zone in ICU's data has since moved to another one, with their main zones of that mapping.
constexpr ZoneOfWindowsId kMainZonesNewerThanIcu[] = {
    {u"America/Mazatlan", u"Mountain Standard Time (Mexico)"},
    {u"Asia/Bishkek", u"Central Asia Standard Time"},
};

// The length is passed along because the buffer of an ICU string need not end in a zero.
String TextOf(const icu::UnicodeString& text) { return {text.getBuffer(), static_cast<std::size_t>(text.length())}; }

std::unique_ptr<icu::TimeZone> OpenIcuZone(const String& id) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id.c_str()));
    if (!zone) throw std::bad_alloc();
    return zone;
}

/// ICU has no call that lists the Windows ids, and asking for each zone's takes a hundred times as long.
std::map<String, String, std::less<>> ReadMainZones() {
    // ICU calls do nothing once the status holds a failure, so one check after both openings
    // covers them.
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUResourceBundlePointer bundle(ures_openDirect(nullptr, "windowsZones", &status));
    const icu::LocalUResourceBundlePointer table(ures_getByKey(bundle.getAlias(), "mapTimezones", nullptr, &status));
    Require(status);

    std::map<String, String, std::less<>> zones;
    while (ures_hasNext(table.getAlias())) {
        const icu::LocalUResourceBundlePointer regions(ures_getNextResource(table.getAlias(), nullptr, &status));
        // Each entry is named by a Windows id and lists zones by region; "001" is the region code
        // for the whole world, and its zone is the main one.
        const char16_t* worldwide = ures_getStringByKey(regions.getAlias(), "001", nullptr, &status);
        Require(status);
        zones.emplace(ToUtf16(ures_getKey(regions.getAlias())), worldwide);
    }
    // These Windows ids may be in the map already, where emplace would leave ICU's older zone in
    // place.
    for (const auto& [ianaId, windowsId] : kMainZonesNewerThanIcu) zones.insert_or_assign(String(windowsId), ianaId);
    return zones;
}

std::map<String, ZoneOffsets, std::less<>> ReadIanaZones() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUEnumerationPointer ids(
        ucal_openTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL, nullptr, nullptr, &status));
    std::map<String, ZoneOffsets, std::less<>> zones;
    while (const char16_t* id = uenum_unext(ids.getAlias(), nullptr, &status))
        zones.emplace(id, StandingOffsets(id).value_or(ZoneOffsets{}));
    // The enumeration returns null both at its end and on failure; only the status tells a full
    // table from one cut short.
    Require(status);
    return zones;
}

/// The names that have been asked for in one language.
class NameBook {
public:
    // A language without a locale gets English names.
    explicit NameBook(WORD language) {
        const std::string locale = icu_data::LocaleOf(language);
        UErrorCode status = U_ZERO_ERROR;
        m_format.reset(icu::TimeZoneFormat::createInstance(locale.empty() ? "en" : locale.c_str(), status));
        Require(status);
    }

    // The reference outlives later calls: entries are not removed, and a std::map does not move
    // them as it grows. NamesOfZone relies on this when it returns a pointer.
    const ZoneNames& Of(const String& id) {
        const auto known = m_names.find(id);
        return known != m_names.end() ? known->second : m_names.emplace(id, Read(id)).first->second;
    }

private:
    ZoneNames Read(const String& id) const {
        const auto zone = OpenIcuZone(id);
        const ZoneOffsets offsets = StandingOffsets(id).value_or(ZoneOffsets{});
        const UDate now = ucal_getNow();
        icu::UnicodeString text;
        // A braced list is evaluated from left to right, so the three ICU calls can share one
        // text: each result is copied out before the next call overwrites it.
        ZoneNames names{
            OffsetText(offsets.raw), OffsetText(offsets.raw + offsets.daylightSaving),
            TextOf(m_format->format(UTZFMT_STYLE_GENERIC_LOCATION, *zone, now, text)),
            TextOf(m_format->format(UTZFMT_STYLE_GENERIC_LONG, *zone, now, text)),
            TextOf(m_format->getTimeZoneNames()->getDisplayName(id.c_str(), UTZNM_LONG_STANDARD, now, text))};
        // ICU has no long standard name for some zones in some languages; the text of the standard
        // offset takes its place.
        if (names.standard.empty()) names.standard = names.standardOffset;
        return names;
    }

    String OffsetText(LONG milliseconds) const {
        icu::UnicodeString text;
        UErrorCode status = U_ZERO_ERROR;
        return TextOf(m_format->formatOffsetLocalizedGMT(milliseconds, text, status));
    }

    std::unique_ptr<icu::TimeZoneFormat> m_format;
    std::map<String, ZoneNames> m_names;
};

/// The Windows id of a zone that is no link.
String KnownWindowsIdOfZone(StringView ianaId) {
    // Asked before ICU, which may know the zone but still give the Windows id that it had before
    // it moved.
    const auto newer = std::ranges::find(kZonesNewerThanIcu, ianaId, &ZoneOfWindowsId::ianaId);
    if (newer != std::end(kZonesNewerThanIcu)) return String(newer->windowsId);
    const String id = CanonicalZoneId(ianaId);
    // An empty result makes WindowsIdOfZone go on to the target of the id's link.
    if (id.empty()) return {};
    return ReadText<char16_t>([&](char16_t* buffer, int32_t room, UErrorCode* status) {
        return ucal_getWindowsTimeZoneID(id.c_str(), -1, buffer, room, status);
    });
}

}  // namespace

// The result is empty or an id that ICU can open. Custom offsets come out in one spelling, so
// "GMT+1" gives "GMT+01:00". The limit on length also keeps the cast to int32_t exact.
String CanonicalZoneId(StringView id) {
    if (id.empty() || id.size() > kLongestId || id.find(u'\0') != StringView::npos) return {};
    icu::UnicodeString canonical;
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone::getCanonicalID({id.data(), static_cast<int32_t>(id.size())}, canonical, status);
    return U_SUCCESS(status) && canonical != UCAL_UNKNOWN_ZONE_ID ? TextOf(canonical) : String();
}

// The id itself is tried first, then what it links to in tzdata's source, step by step. An id that
// is no link yields an empty target, which ends the loop.
String WindowsIdOfZone(StringView ianaId) {
    String id(ianaId);
    for (int links = 0; links <= kLongestLinkChain && !id.empty(); ++links) {
        if (String windowsId = KnownWindowsIdOfZone(id); !windowsId.empty()) return windowsId;
        id = ToUtf16(ZoneLinkTarget(id));
    }
    return {};
}

std::vector<String> ZonesMissingFromIcu() {
    std::vector<String> ids;
    for (const auto& [ianaId, windowsId] : kZonesNewerThanIcu) {
        // The table also holds zones that ICU knows but maps differently, and the first test drops
        // those. The second drops zones that the system's tzdata has no file for.
        if (CanonicalZoneId(ianaId).empty() && !ZoneFilePath(ianaId).empty()) ids.emplace_back(ianaId);
    }
    return ids;
}

// The tables of this service are never destroyed: other threads may outlast the process's statics.
const std::map<String, String, std::less<>>& MainZonesOfWindowsIds() {
    static const auto& zones = *new auto(ReadMainZones());
    return zones;
}

const std::map<String, ZoneOffsets, std::less<>>& IanaZones() {
    // The first call reads a closing rule for each canonical zone, so it costs far more than later
    // ones; callers that arrive meanwhile wait for it.
    static const auto& zones = *new auto(ReadIanaZones());
    return zones;
}

// Tries the file of the id as given, then that of its canonical id, then ICU's own data. The given
// id comes first because tzdata may have a zone that ICU lacks.
std::optional<ZoneOffsets> StandingOffsets(StringView ianaId) {
    auto rule = ReadClosingRule(ianaId);
    if (!rule) {
        const String id = CanonicalZoneId(ianaId);
        if (id.empty()) return std::nullopt;
        rule = ReadClosingRule(id);
        if (!rule) {
            const auto zone = OpenIcuZone(id);
            return ZoneOffsets{zone->getRawOffset(), zone->getDSTSavings()};
        }
    }
    // Bias is what must be added to local time to reach UTC, so the signs turn: a Bias of -60
    // minutes becomes an offset of 3,600,000 milliseconds.
    return ZoneOffsets{-rule->Bias * kMillisecondsPerMinute, -rule->DaylightBias * kMillisecondsPerMinute};
}

String CityOfZone(StringView ianaId) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::TimeZoneNames> names(icu::TimeZoneNames::createInstance("en", status));
    Require(status);
    icu::UnicodeString city;
    return TextOf(names->getExemplarLocationName(String(ianaId).c_str(), city));
}

const ZoneNames* NamesOfZone(StringView ianaId, WORD language) {
    static constinit std::mutex mutex;
    static auto& books = *new std::map<WORD, NameBook>;
    // Made canonical first, so that all spellings of a zone share one entry in the book.
    const String id = CanonicalZoneId(ianaId);
    if (id.empty()) return nullptr;
    const std::lock_guard lock(mutex);
    // A book is made only when its language is first asked for. The lock is held while names are
    // read, so one thread at a time uses a book's formatter and changes its map.
    return &books.try_emplace(language, language).first->second.Of(id);
}

}  // namespace vemo
