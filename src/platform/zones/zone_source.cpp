#include "platform/zones/zone_source.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "platform/zones/zone_file.h"
#include "platform/zones/zone_source_lines.h"

namespace vemo {

using namespace std::chrono;

namespace {

constexpr int kLongestLinkChain = 8;
/// Rules weighed for one zone; a real zone needs some 50 thousand at most.
constexpr long kMostSteps = 20'000'000;
/// Periods worked out for one zone, kept before they are checked; a real zone has some 600 until 2200.
constexpr std::size_t kMostPeriods = 20'000;

std::optional<ZoneSource> ReadSource() {
    const std::string path = ZoneSourcePath();
    if (path.empty()) return std::nullopt;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (size < 0 || static_cast<std::size_t>(size) > kLargestZoneSource) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!file.seekg(0) || !file.read(text.data(), size)) return std::nullopt;
    return ParseZoneSource(text);
}

const std::vector<SourceZoneLine>* FindZone(const ZoneSource& source, std::string_view id) {
    for (int step = 0; step <= kLongestLinkChain; ++step) {
        if (const auto zone = source.zones.find(id); zone != source.zones.end()) return &zone->second;
        const auto link = source.links.find(id);
        if (link == source.links.end()) return nullptr;
        id = link->second;
    }
    return nullptr;
}

/// Works out the periods of one zone the way the compiler of the zone files does: a line takes over at the end of the
/// one before, with the saving of the last of its rules that took effect before then, and each rule takes effect when
/// the clock that its time is read on shows that time.
class ZoneHistory {
public:
    ZoneHistory(const ZoneSource& source, int lastYear) noexcept : m_source(source), m_lastYear(lastYear) {}

    std::vector<SourcePeriod> Of(const std::vector<SourceZoneLine>& lines) {
        std::optional<std::int64_t> start;  // None for the first line, which starts at the earliest instant.
        for (const SourceZoneLine& line : lines) {
            int saving = line.saving;
            if (line.rules.empty() ? !Add(start.value_or(kEarliest), line.standard, saving)
                                   : !AddRuledLine(line, start, saving))
                return {};
            if (!line.untilYear) break;
            if (*line.untilYear > m_lastYear) break;
            const auto until = SourceSeconds(*line.untilYear, line.until);
            if (!until) return {};
            start = *until - Correction(line.until.clock, line.standard, saving);
        }
        return std::move(m_periods);
    }

private:
    static constexpr std::int64_t kEarliest = INT64_MIN / 2;

    /// A line that follows rules, as far as it is worked out.
    struct RuledLine {
        const SourceZoneLine& line;
        const std::vector<SourceRule>& rules;
        std::optional<std::int64_t> start;
        std::int64_t until;
        bool opened;  ///< The first line has no start of its own; any other needs one unless a change is on it.
        int saving = 0;
        int savingAtStart = 0;
        bool ended = false;
    };

    /// What a time of `clock` is ahead of UTC.
    static std::int64_t Correction(SourceClock clock, int standard, int saving) noexcept {
        return clock == SourceClock::kUniversal ? 0 : clock == SourceClock::kStandard ? standard : standard + saving;
    }

    /// Adds the periods of a line that follows rules. `saving` ends as the saving at the line's end.
    bool AddRuledLine(const SourceZoneLine& line, std::optional<std::int64_t> start, int& saving) {
        const auto rules = m_source.rules.find(line.rules);
        if (rules == m_source.rules.end()) return false;
        const auto until = line.untilYear ? SourceSeconds(*line.untilYear, line.until) : std::optional(INT64_MAX);
        if (!until) return false;
        RuledLine work{.line = line, .rules = rules->second, .start = start, .until = *until, .opened = !start};
        const std::size_t first = m_periods.size();
        const auto [firstYear, lastYear] = YearsOf(work);
        for (int year = firstYear; year <= lastYear && !work.ended; ++year)
            if (!AddYear(work, year)) return false;
        if (!work.opened) {
            const SourcePeriod opening{sys_seconds(seconds(*start)), seconds(line.standard),
                                       seconds(work.savingAtStart)};
            m_periods.insert(m_periods.begin() + static_cast<std::ptrdiff_t>(first), opening);
        }
        if (!start) m_periods.insert(m_periods.begin(), {sys_seconds(seconds(kEarliest)), seconds(line.standard), 0s});
        saving = work.saving;
        return true;
    }

    /// The years in which the rules of a line may take effect.
    std::pair<int, int> YearsOf(const RuledLine& work) const noexcept {
        int firstYear = kLastSourceYear;
        int lastYear = kFirstSourceYear;
        for (const SourceRule& rule : work.rules) {
            firstYear = std::min(firstYear, rule.from);
            lastYear = std::max(lastYear, rule.to);
        }
        return {firstYear, std::min({lastYear, work.line.untilYear.value_or(m_lastYear), m_lastYear})};
    }

    /// The rules of a year take effect in turn, each by the clocks as they stand, until the line ends.
    bool AddYear(RuledLine& work, int year) {
        m_due.clear();
        for (const SourceRule& rule : work.rules) {
            if (!Spend(1)) return false;
            if (year < rule.from || year > rule.to) continue;
            const auto local = SourceSeconds(year, rule.at);
            if (!local) return false;
            m_due.emplace_back(*local, &rule);
        }
        const int standard = work.line.standard;
        const auto effect = [&](const std::pair<std::int64_t, const SourceRule*>& rule) {
            return rule.first - Correction(rule.second->at.clock, standard, work.saving);
        };
        while (!m_due.empty()) {
            if (!Spend(static_cast<long>(m_due.size()))) return false;
            const auto next = std::ranges::min_element(m_due, {}, effect);
            const std::int64_t at = effect(*next);
            const int saving = next->second->saving;
            m_due.erase(next);
            work.ended =
                work.line.untilYear && at >= work.until - Correction(work.line.until.clock, standard, work.saving);
            if (work.ended) return true;
            if (!TakeEffect(work, at, saving)) return false;
        }
        return true;
    }

    /// A rule's change that comes before the line's start gives the line its first saving.
    bool TakeEffect(RuledLine& work, std::int64_t at, int saving) {
        work.saving = saving;
        if (!work.opened && at < *work.start) {
            work.savingAtStart = saving;
            return true;
        }
        work.opened = work.opened || at == *work.start;
        return Add(at, work.line.standard, saving);
    }

    bool Spend(long steps) noexcept {
        m_steps += steps;
        return m_steps <= kMostSteps;
    }

    /// False when the zone has more periods than any real one: lines that go back in time could pile them up.
    bool Add(std::int64_t start, int standard, int saving) {
        if (m_periods.size() >= kMostPeriods) return false;
        m_periods.push_back({sys_seconds(seconds(start)), seconds(standard), seconds(saving)});
        return true;
    }

    const ZoneSource& m_source;
    int m_lastYear;
    long m_steps = 0;
    std::vector<SourcePeriod> m_periods;
    std::vector<std::pair<std::int64_t, const SourceRule*>> m_due;  ///< The rules of the year that are yet to come.
};

/// The compiler of the zone files drops a change that changes nothing, and one after which the clock shows no later
/// time than it showed as the change came, before the next change comes: that one takes effect at the instant of the
/// first.
std::vector<SourcePeriod> Merged(const std::vector<SourcePeriod>& periods) {
    std::vector<SourcePeriod> kept;
    for (const SourcePeriod& period : periods) {
        if (!kept.empty() && kept.back().standard == period.standard && kept.back().saving == period.saving) continue;
        if (kept.size() >= 2) {
            SourcePeriod& last = kept.back();
            const SourcePeriod& before = kept[kept.size() - 2];
            if (period.start + last.standard + last.saving <= last.start + before.standard + before.saving) {
                last.standard = period.standard;
                last.saving = period.saving;
                continue;
            }
        }
        kept.push_back(period);
    }
    return kept;
}

std::vector<SourcePeriod> PeriodsOf(const ZoneSource& source, std::string_view id, int lastYear) {
    const auto* lines = FindZone(source, id);
    if (!lines) return {};
    auto periods = ZoneHistory(source, lastYear).Of(*lines);
    // The ends of a zone's lines must follow one another, and so must its rules' changes.
    const bool ordered =
        std::ranges::adjacent_find(periods, std::greater_equal<>(), &SourcePeriod::start) == periods.end();
    return ordered ? Merged(periods) : std::vector<SourcePeriod>();
}

}  // namespace

std::vector<SourcePeriod> SourcePeriodsIn(std::string_view text, std::string_view id, int lastYear) {
    const auto source = ParseZoneSource(text);
    return source ? PeriodsOf(*source, id, lastYear) : std::vector<SourcePeriod>();
}

std::vector<SourcePeriod> SourcePeriodsOf(std::string_view id, int lastYear) {
    static const auto& source = *new std::optional<ZoneSource>(ReadSource());  // Never destroyed, like the zones.
    return source ? PeriodsOf(*source, id, lastYear) : std::vector<SourcePeriod>();
}

}  // namespace vemo
