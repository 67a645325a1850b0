// Writes the file that maps each of ICU's canonical zones, and the zones of tzdata that ICU lacks, to its Windows zone.
// The build runs it.
#include <fstream>

#include "platform/zones/zone_ids.h"

int main(int count, char** arguments) {
    if (count != 2) return 2;
    std::ofstream file(arguments[1]);
    file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TimeZoneIDsMapping>\n";
    const auto write = [&](vemo::StringView ianaId) {
        const std::string windowsId = vemo::ToUtf8(vemo::WindowsIdOfZone(ianaId));
        if (windowsId.empty()) return;
        file << "  <TimeZoneIDsMap WindowsID=\"" << windowsId << "\" OlsonID=\"" << vemo::ToUtf8(ianaId) << "\"/>\n";
    };
    for (const auto& [ianaId, offsets] : vemo::IanaZones()) write(ianaId);
    for (const vemo::String& ianaId : vemo::ZonesMissingFromIcu()) write(ianaId);
    file << "</TimeZoneIDsMapping>\n";
    file.close();
    return file ? 0 : 1;
}
