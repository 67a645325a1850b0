/*
 * Works out the machine's zone afresh at each call, from `TZ` or the system's files, and gives it
 * as an id, a rule, a Windows zone or a local time. `MachineZoneId` turns the setting into an id,
 * on which the other functions for the zone build.
 */
#include "platform/zones/local_time.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/system/seams.h"
#include "platform/zones/windows_zones.h"
#include "platform/zones/zone.h"
#include "platform/zones/zone_file.h"
#include "platform/zones/zone_ids.h"

namespace vemo {
namespace {

using namespace std::chrono;

/// An id, a rule, or the path of a zone file.
std::string ZoneSetting() {
    const char* variable = std::getenv("TZ");
    std::string setting = variable ? variable + (*variable == ':' ? 1 : 0) : "/etc/localtime";
    if (setting == "/etc/localtime") {
        std::error_code notALink;
        // A link to `/usr/share/zoneinfo/Europe/Berlin` gives that path, which `MachineZoneId`
        // cuts to `Europe/Berlin`. When it is no link the result is empty, and stays so if
        // `/etc/timezone` gives nothing, which ends as UTC.
        setting = std::filesystem::read_symlink(setting, notALink);
        if (notALink) std::ifstream("/etc/timezone") >> setting;
    }
    return setting.empty() ? "Etc/UTC" : setting;
}

MillisecondTime NowInMilliseconds() noexcept { return floor<milliseconds>(Now()); }

}  // namespace

String MachineZoneId() {
    String id = ToUtf16(ZoneSetting());
    for (const StringView folder : {u"zoneinfo/", u"posix/", u"right/"}) {
        if (const std::size_t at = id.find(folder); at != String::npos) id.erase(0, at + folder.size());
    }
    // ICU would read the rule "GMT+3" as an id, with the opposite sign.
    const bool isRule = ZoneFilePath(id).empty() && ParseTzString(ToUtf8(id));
    return !isRule && Zone::Find(id) ? id : String(kUnknownZoneId);
}

TIME_ZONE_INFORMATION MachineRule() {
    const String id = MachineZoneId();
    auto rule = id == kUnknownZoneId ? ParseTzString(ZoneSetting()) : ReadClosingRule(id);
    if (!rule) rule = ReadClosingRule(CanonicalZoneId(id));
    return rule.value_or(TIME_ZONE_INFORMATION{});
}

MachineTimeZone GetTimeZoneInformation() {
    MachineTimeZone zone{WindowsIdOfZone(MachineZoneId()), MachineRule()};
    // Must come before the next line, which may replace the machine's own rule by that of the
    // Windows id.
    zone.isDaylightTime = IsDaylightTime(zone.rule, NowInMilliseconds());
    zone.rule = BuiltInDefaultRule(zone.keyName).value_or(zone.rule);
    return zone;
}

SYSTEMTIME GetSystemTime() noexcept { return ToSystemTime(NowInMilliseconds()); }

SYSTEMTIME GetLocalTime() {
    const MillisecondTime now = NowInMilliseconds();
    // The zone is asked for the offset of this very moment; the rule serves only when no zone is
    // found.
    if (const Zone* zone = Zone::Find(MachineZoneId())) return ToSystemTime(now + zone->OffsetAt(floor<seconds>(now)));
    const SYSTEMTIME utc = ToSystemTime(now);
    return SystemTimeToTzSpecificLocalTime(MachineRule(), utc).value_or(utc);
}

}  // namespace vemo
