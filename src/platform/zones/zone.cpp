#include "platform/zones/zone.h"

#include <cctz/time_zone.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

#include "platform/zones/zone_file.h"
#include "platform/zones/zone_ids.h"
#include "platform/zones/zone_source.h"

namespace vemo {
namespace {

using namespace std::chrono;

const cctz::civil_second kEpoch(1970, 1, 1, 0, 0, 0);

/// Offsets are looked up in a table of the zone's changes until this year, and asked of cctz after it. cctz works out
/// the whole civil time, which costs several times a search of the table.
constexpr int kLastTabledYear = 2200;

class FileZone final : public Zone {
public:
    FileZone(cctz::time_zone zone, std::string id) : m_zone(zone), m_id(std::move(id)) {
        const auto end = cctz::convert(cctz::civil_second(kLastTabledYear, 1, 1, 0, 0, 0), cctz::utc_time_zone());
        m_tableEnd = end.time_since_epoch().count();
        // Every change of the offset, of daylight time or of the abbreviation, as cctz reports them.
        auto moment = cctz::time_point<cctz::seconds>::min();
        for (cctz::time_zone::civil_transition change; m_zone.next_transition(moment, &change);) {
            moment = m_zone.lookup(change.to).trans;
            if (moment >= end) break;
            if (m_tabled.empty()) m_tabled.push_back(Looked(moment - 1s));
            m_tableStarts.push_back(moment.time_since_epoch().count());
            m_tabled.push_back(Looked(moment));
        }
        if (m_tabled.empty()) m_tabled.push_back(Looked(sys_seconds()));
    }

    seconds OffsetAt(sys_seconds utc) const noexcept override { return seconds(TabledAt(utc).offset); }

    seconds OffsetOfLocal(sys_seconds local) const noexcept override {
        // When the reading as UTC and the first guess lie in one period, which is nearly always, its offset is the one.
        const TabledPeriod asUtc = TabledAt(local);
        const sys_seconds guess = local - seconds(asUtc.offset);
        const TabledPeriod guessed = TabledAt(guess);
        if (asUtc.offset == guessed.offset && asUtc.daylight == guessed.daylight &&
            std::strcmp(asUtc.abbreviation, guessed.abbreviation) == 0)
            return seconds(asUtc.offset);
        return ChooseOffsetOfLocal(local, Divided(local, m_zone.lookup(local)), Divided(guess, m_zone.lookup(guess)));
    }

    Offsets OffsetsAt(sys_seconds utc) const noexcept override { return Divided(utc, m_zone.lookup(utc)); }

private:
    /// A period of daylight time: its start, and the saving it has.
    struct DaylightPeriod {
        sys_seconds start;
        seconds saving;
    };

    // The files give each period its offset and whether it is daylight time, not the saving. tzdata's source states
    // it; without the source, it is taken as the step from the standard time just before or to the standard time just
    // after, the smaller: where a zone changed its standard offset as daylight time began or ended, the other step
    // spans both changes. (Ireland's winter is its daylight time, with a negative saving.)
    static seconds SavingOf(seconds total, std::optional<seconds> standardBefore,
                            std::optional<seconds> standardAfter) {
        seconds saving = 1h;
        bool found = false;
        for (const auto standard : {standardBefore, standardAfter}) {
            if (!standard || *standard == total) continue;
            if (!found || abs(total - *standard) < abs(saving)) saving = total - *standard;
            found = true;
        }
        return saving;
    }

    Offsets Divided(sys_seconds utc, const cctz::time_zone::absolute_lookup& at) const noexcept {
        const seconds total(at.offset);
        if (!at.is_dst) return {total, 0s};
        const auto& listed = DaylightPeriods();
        seconds saving = 0s;
        if (utc < m_listedUntil && !listed.empty() && listed.front().start <= utc) {
            saving = std::prev(std::ranges::upper_bound(listed, utc, {}, &DaylightPeriod::start))->saving;
        } else {
            saving = SavingOf(total, NeighbouringStandardOffset(utc, total, false),
                              NeighbouringStandardOffset(utc, total, true));
        }
        return {total - saving, saving};
    }

    /// The offset of the period before or after the one at `utc`, whose offset is `offset`, when that is standard
    /// time. The clock of the period at `utc` shows the time jumped to at its start, and from at its end.
    std::optional<seconds> NeighbouringStandardOffset(sys_seconds utc, seconds offset, bool after) const noexcept {
        cctz::time_zone::civil_transition change;
        if (!(after ? m_zone.next_transition(utc, &change) : m_zone.prev_transition(utc + 1s, &change)))
            return std::nullopt;
        const sys_seconds at = sys_seconds(seconds((after ? change.from : change.to) - kEpoch)) - offset;
        const auto neighbour = m_zone.lookup(after ? at : at - 1s);
        return neighbour.is_dst ? std::nullopt : std::optional(seconds(neighbour.offset));
    }

    /// The savings of the periods up to a distant year, listed on first need: few zones ever meet a skipped hour.
    const std::vector<DaylightPeriod>& DaylightPeriods() const noexcept {
        std::call_once(m_listing, [this]() noexcept {
            try {
                ListDaylightPeriods();
            } catch (...) {
                m_daylight.clear();
                m_listedUntil = sys_seconds::min();
            }
        });
        return m_daylight;
    }

    void ListDaylightPeriods() const {
        struct Period {
            sys_seconds start;
            seconds offset;
            bool daylight;
        };
        sys_seconds at = sys_seconds::min();
        const auto first = m_zone.lookup(at);
        std::vector<Period> periods{{at, seconds(first.offset), first.is_dst}};
        cctz::time_zone::civil_transition change;
        while (periods.size() < kMostListedPeriods && m_zone.next_transition(at, &change) &&
               change.to.year() <= kLastListedYear) {
            at = std::max(sys_seconds(seconds(change.from - kEpoch)) - periods.back().offset, at + 1s);
            const auto period = m_zone.lookup(at);
            periods.push_back({at, seconds(period.offset), period.is_dst});
        }
        const auto standard = [&](std::size_t k) {
            return k < periods.size() && !periods[k].daylight ? std::optional(periods[k].offset) : std::nullopt;
        };
        const auto source = SourcePeriodsOf(m_id, kLastListedYear);
        for (std::size_t k = 0; k + 1 < periods.size(); ++k) {
            if (periods[k].daylight &&
                !ListSourceSavings(source, periods[k].start, periods[k + 1].start, periods[k].offset))
                m_daylight.push_back({periods[k].start, SavingOf(periods[k].offset, k ? standard(k - 1) : std::nullopt,
                                                                 standard(k + 1))});
        }
        m_listedUntil = periods.back().start;
    }

    /// Lists the savings that the source gives a period of daylight time from `start` until `end`, unless the source
    /// disagrees with the file over its offset anywhere in it. The source may change its split within the period.
    bool ListSourceSavings(const std::vector<SourcePeriod>& source, sys_seconds start, sys_seconds end,
                           seconds offset) const {
        auto at = std::ranges::upper_bound(source, start, {}, &SourcePeriod::start);
        if (at == source.begin()) return false;
        const std::size_t listed = m_daylight.size();
        for (--at; at != source.end() && at->start < end; ++at) {
            if (at->standard + at->saving != offset || at->saving == 0s) {
                m_daylight.resize(listed);
                return false;
            }
            if (m_daylight.size() == listed || m_daylight.back().saving != at->saving)
                m_daylight.push_back({std::max(start, at->start), at->saving});
        }
        return true;
    }

    static constexpr std::size_t kMostListedPeriods = 10'000;
    static constexpr int kLastListedYear = 2200;

    /// What a lookup tells of the period around an instant. The abbreviation lives as long as the process.
    struct TabledPeriod {
        int offset;
        bool daylight;
        const char* abbreviation;
    };

    TabledPeriod Looked(sys_seconds utc) const noexcept {
        const auto at = m_zone.lookup(utc);
        return {at.offset, at.is_dst, at.abbr};
    }

    TabledPeriod TabledAt(sys_seconds utc) const noexcept {
        const LONGLONG instant = utc.time_since_epoch().count();
        if (instant >= m_tableEnd) return Looked(utc);
        return m_tabled[std::ranges::upper_bound(m_tableStarts, instant) - m_tableStarts.begin()];
    }

    cctz::time_zone m_zone;
    std::string m_id;
    LONGLONG m_tableEnd = 0;
    std::vector<LONGLONG> m_tableStarts;  ///< The instants of the changes, as seconds since 1970.
    std::vector<TabledPeriod> m_tabled;   ///< Before the first change, and after each.
    mutable std::once_flag m_listing;
    mutable std::vector<DaylightPeriod> m_daylight;
    mutable sys_seconds m_listedUntil = sys_seconds::min();  ///< The listed periods are the ones that start before.
};

/// For the ids that only ICU has, such as "SystemV/EST5" and "GMT+05:30". Their rules never change.
class IcuZone final : public Zone {
public:
    explicit IcuZone(const String& id) : m_zone(icu::TimeZone::createTimeZone(id.c_str())) {
        if (!m_zone) throw std::bad_alloc();
    }

    seconds OffsetAt(sys_seconds utc) const noexcept override { return OffsetsAt(utc).Total(); }

    Offsets OffsetsAt(sys_seconds utc) const noexcept override {
        int32_t raw = 0;
        int32_t daylight = 0;
        UErrorCode status = U_ZERO_ERROR;
        m_zone->getOffset(duration<double, std::milli>(utc.time_since_epoch()).count(), false, raw, daylight, status);
        return {seconds(raw / 1000), seconds(daylight / 1000)};
    }

private:
    std::unique_ptr<icu::TimeZone> m_zone;
};

std::unique_ptr<Zone> LoadFileZone(StringView id) {
    const std::string path = ZoneFilePath(id);
    cctz::time_zone zone;
    return !path.empty() && cctz::load_time_zone(path, &zone) ? std::make_unique<FileZone>(zone, ToUtf8(id)) : nullptr;
}

struct LoadedZones {
    std::shared_mutex mutex;
    std::map<String, std::unique_ptr<Zone>, std::less<>> byId;
};

}  // namespace

seconds Zone::OffsetOfLocal(sys_seconds local) const noexcept {
    const Offsets asUtc = OffsetsAt(local);
    return ChooseOffsetOfLocal(local, asUtc, OffsetsAt(local - asUtc.Total()));
}

seconds Zone::ChooseOffsetOfLocal(sys_seconds local, Offsets asUtc, Offsets guessed) const noexcept {
    const seconds proposed = asUtc.standard + guessed.daylight;
    // The reading's own offset leads to the first guess, whose offset is known.
    const auto readsBack = [&](seconds offset) {
        return offset == asUtc.Total() ? guessed.Total() == offset : OffsetAt(local - offset) == offset;
    };
    if (readsBack(proposed)) return proposed;
    for (const seconds offset : {guessed.Total(), asUtc.Total()})
        if (offset != proposed && readsBack(offset)) return offset;
    return proposed;
}

const Zone* Zone::Find(StringView id) {
    static auto& loaded = *new LoadedZones;  // Never destroyed: other threads may outlast the process's statics.
    if (id.empty()) return nullptr;
    {
        const std::shared_lock lock(loaded.mutex);
        if (const auto known = loaded.byId.find(id); known != loaded.byId.end()) return known->second.get();
    }
    auto zone = LoadFileZone(id);
    if (!zone) {
        // Only the canonical id is kept: ICU reads an offset such as "GMT+1" in endlessly many spellings.
        const String canonical = CanonicalZoneId(id);
        if (canonical != id) return Find(canonical);
        zone = std::make_unique<IcuZone>(canonical);
    }
    const std::unique_lock lock(loaded.mutex);
    return loaded.byId.emplace(id, std::move(zone)).first->second.get();
}

}  // namespace vemo
