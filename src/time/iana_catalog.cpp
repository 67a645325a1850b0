#include "time/iana_catalog.h"

#include <tuple>

namespace vemo {

std::optional<IanaDisplayNames> DisplayNamesOf(StringView ianaId, WORD language) {
    const ZoneNames* names = NamesOfZone(ianaId, language);
    if (!names) return std::nullopt;
    const String offset = u'(' + names->standardOffset + u") ";
    if (ianaId == u"Etc/GMT" || ianaId == u"Etc/UTC")
        return IanaDisplayNames{offset + names->standard, offset + names->standard, {}};

    const String daylight = names->daylightOffset != names->standardOffset ? u'(' + names->daylightOffset + u") " : u"";
    return IanaDisplayNames{offset + names->location, offset + daylight + names->location,
                            names->generic != names->location ? u" (" + names->generic + u')' : u""};
}

std::vector<StringView> IanaOrderList(WORD language) {
    using Rank = std::tuple<bool, LONG, LONG, bool, String, int>;
    std::vector<std::pair<Rank, StringView>> ranked;
    int position = 0;
    for (const auto& [id, offsets] : IanaZones()) {
        if (id.find(u'/') == String::npos || id.starts_with(u"SystemV")) continue;
        const bool isEtc = id.starts_with(u"Etc");
        String name = isEtc ? String() : DisplayNamesOf(id, language).value_or(IanaDisplayNames{}).name;
        ++position;
        ranked.emplace_back(Rank(id != u"Etc/UTC", offsets.raw, offsets.daylightSaving, !isEtc, std::move(name),
                                 isEtc ? -position : position),
                            id);
    }
    std::ranges::sort(ranked);
    std::vector<StringView> ids;
    ids.reserve(ranked.size());
    for (const auto& [rank, id] : ranked) ids.push_back(id);
    return ids;
}

}  // namespace vemo
