// Writes the file that maps each of ICU's canonical zones to its Windows zone. The build runs it.
#include <fstream>

#include "platform/zones/zone_ids.h"

int main(int count, char** arguments) {
    if (count != 2) return 2;
    std::ofstream file(arguments[1]);
    file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TimeZoneIDsMapping>\n";
    for (const auto& [ianaId, offsets] : vemo::IanaZones()) {
        const std::string windowsId = vemo::ToUtf8(vemo::WindowsIdOfZone(ianaId));
        if (windowsId.empty()) continue;
        file << "  <TimeZoneIDsMap WindowsID=\"" << windowsId << "\" OlsonID=\"" << vemo::ToUtf8(ianaId) << "\"/>\n";
    }
    file << "</TimeZoneIDsMapping>\n";
    file.close();
    return file ? 0 : 1;
}
