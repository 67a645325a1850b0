#include "platform/zones/zone_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "platform/zones/zone_file.h"

namespace vemo {
namespace {

using namespace std::chrono;

constexpr std::size_t kLargestSource = 4 << 20;  // A real one is some 110 KB.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;
constexpr int kLongestHours = 167;
constexpr int kLongestLinkChain = 8;
/// Rules weighed for one zone; a real zone needs some 50 thousand at most.
constexpr long kMostSteps = 20'000'000;
/// Periods worked out for one zone, kept before they are checked; a real zone has some 600 until 2200.
constexpr std::size_t kMostPeriods = 20'000;

/// Whose clock a time of day is read on: the zone's wall clock, its standard time, or UTC.
enum class Clock : std::uint8_t { kWall, kStandard, kUniversal };

/// A day of a month: a fixed one, the last of a weekday, or the first of a weekday on or after, or on or before, one.
struct DayRule {
    enum class Kind : std::uint8_t { kFixed, kLast, kOnOrAfter, kOnOrBefore } kind = Kind::kFixed;
    unsigned day = 1;
    unsigned weekday = 0;  ///< 0 is Sunday.
};

/// A moment of a year, as a rule or the end of a zone line names it.
struct YearMoment {
    unsigned month = 1;
    DayRule day;
    int time = 0;  ///< Seconds after the day's midnight; may lie outside the day.
    Clock clock = Clock::kWall;
};

struct Rule {
    int from = 0;
    int to = 0;
    YearMoment at;
    int saving = 0;
};

struct ZoneLine {
    int standard = 0;
    std::string rules;  ///< The name of the rules; empty for a fixed saving.
    int saving = 0;
    std::optional<int> untilYear;
    YearMoment until;
};

struct Source {
    std::map<std::string, std::vector<Rule>, std::less<>> rules;
    std::map<std::string, std::vector<ZoneLine>, std::less<>> zones;
    std::map<std::string, std::string, std::less<>> links;
};

char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

/// Whether `word` is `full` or its start, of at least `shortest` letters, in any case.
bool Abbreviates(std::string_view word, std::string_view full, std::size_t shortest = 1) noexcept {
    return word.size() >= shortest && word.size() <= full.size() &&
           std::ranges::equal(word, full.substr(0, word.size()), {}, Lower, Lower);
}

/// The index of the one name that `word` abbreviates.
template <std::size_t N>
std::optional<unsigned> IndexOf(std::string_view word, const std::array<std::string_view, N>& names) noexcept {
    std::optional<unsigned> found;
    for (unsigned i = 0; i < N; ++i) {
        if (!Abbreviates(word, names[i])) continue;
        if (found) return std::nullopt;
        found = i;
    }
    return found;
}

constexpr std::array<std::string_view, 12> kMonths{"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};

template <class Number>
bool ReadNumber(std::string_view text, Number& number) noexcept {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

/// "[-]h[:mm[:ss]]", or "-" for none, with one of the letters of `suffixes` or none after it.
bool ReadSeconds(std::string_view text, int& seconds, std::string_view suffixes = {}, char* suffix = nullptr) {
    if (suffix) *suffix = '\0';
    if (!text.empty() && suffixes.find(Lower(text.back())) != std::string_view::npos) {
        if (suffix) *suffix = Lower(text.back());
        text.remove_suffix(1);
    }
    seconds = 0;
    if (text == "-") return true;
    const int sign = text.starts_with('-') ? -1 : 1;
    if (sign < 0) text.remove_prefix(1);
    std::array<int, 3> parts{};
    for (std::size_t count = 0;; ++count) {
        const std::size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        const bool digits = std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
        if (count == parts.size() || part.empty() || !digits || (count > 0 && part.size() > 2) ||
            !ReadNumber(part, parts[count]))
            return false;
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    if (parts[0] > kLongestHours || parts[1] > 59 || parts[2] > 59) return false;
    seconds = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
    return true;
}

bool ReadYear(std::string_view text, int& year) noexcept {
    return ReadNumber(text, year) && year >= kFirstYear && year <= kLastYear;
}

bool ReadDay(std::string_view text, DayRule& day) noexcept {
    using Kind = DayRule::Kind;
    std::optional<unsigned> weekday;
    if (text.size() > 4 && Abbreviates(text.substr(0, 4), "last", 4)) {
        day.kind = Kind::kLast;
        weekday = IndexOf(text.substr(4), kWeekdays);
    } else if (const auto sign = text.find_first_of("<>"); sign != std::string_view::npos) {
        day.kind = text[sign] == '>' ? Kind::kOnOrAfter : Kind::kOnOrBefore;
        if (text.substr(sign + 1, 1) != "=" || !ReadNumber(text.substr(sign + 2), day.day)) return false;
        weekday = IndexOf(text.substr(0, sign), kWeekdays);
    } else {
        day.kind = Kind::kFixed;
        return ReadNumber(text, day.day) && day.day >= 1 && day.day <= 31;
    }
    day.weekday = weekday.value_or(0);
    return weekday && (day.kind == Kind::kLast || (day.day >= 1 && day.day <= 31));
}

/// The fields of a moment from its month on; those that are left out are the month's first day at midnight.
bool ReadYearMoment(std::span<const std::string_view> fields, YearMoment& moment) {
    if (fields.size() > 3) return false;
    if (!fields.empty()) {
        const auto month = IndexOf(fields[0], kMonths);
        if (!month) return false;
        moment.month = *month + 1;
    }
    if (fields.size() > 1 && !ReadDay(fields[1], moment.day)) return false;
    char clock = '\0';
    if (fields.size() > 2 && !ReadSeconds(fields[2], moment.time, "wsugz", &clock)) return false;
    moment.clock = clock == 's' ? Clock::kStandard : clock && clock != 'w' ? Clock::kUniversal : Clock::kWall;
    return true;
}

/// Seconds since 1970 of a moment of a year, read as UTC; empty for a day that the month does not have.
std::optional<std::int64_t> LocalSeconds(int year, const YearMoment& moment) {
    using Kind = DayRule::Kind;
    const auto month = std::chrono::year(year) / std::chrono::month(moment.month);
    const weekday wanted(moment.day.weekday);
    sys_days day;
    if (moment.day.kind == Kind::kLast) {
        day = sys_days(month / weekday_last(wanted));
    } else {
        const year_month_day date = month / std::chrono::day(moment.day.day);
        if (!date.ok()) return std::nullopt;
        day = sys_days(date);
        if (moment.day.kind == Kind::kOnOrAfter) day += wanted - weekday(day);
        if (moment.day.kind == Kind::kOnOrBefore) day -= weekday(day) - wanted;
    }
    return day.time_since_epoch().count() * std::int64_t{86'400} + moment.time;
}

/// A line's fields, without its comment.
void ReadFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    line = line.substr(0, line.find('#'));
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
    for (std::size_t at = 0; at < line.size();) {
        if (isSpace(line[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < line.size() && !isSpace(line[at])) ++at;
        fields.push_back(line.substr(start, at - start));
    }
}

/// "STDOFF RULES FORMAT [UNTIL]". A rule name never begins with a digit or a sign.
bool ReadZoneLine(std::span<const std::string_view> fields, ZoneLine& line) {
    if (fields.size() < 3 || !ReadSeconds(fields[0], line.standard)) return false;
    const char first = fields[1][0];
    if (fields[1] == "-" || first == '-' || first == '+' || (first >= '0' && first <= '9')) {
        if (!ReadSeconds(fields[1], line.saving, "sd")) return false;
    } else {
        line.rules = fields[1];
    }
    if (fields.size() == 3) return true;
    int year = 0;
    if (!ReadYear(fields[3], year)) return false;
    line.untilYear = year;
    return ReadYearMoment(fields.subspan(4), line.until);
}

/// "R NAME FROM TO - IN ON AT SAVE LETTERS".
bool ReadRule(std::span<const std::string_view> fields, Source& source) {
    Rule rule;
    if (fields.size() != 10 || fields[4] != "-") return false;
    if (Abbreviates(fields[2], "minimum", 2)) {
        rule.from = kFirstYear;
    } else if (!ReadYear(fields[2], rule.from)) {
        return false;
    }
    if (Abbreviates(fields[3], "only")) {
        rule.to = rule.from;
    } else if (Abbreviates(fields[3], "maximum", 2)) {
        rule.to = kLastYear;
    } else if (!ReadYear(fields[3], rule.to) || rule.to < rule.from) {
        return false;
    }
    if (!ReadYearMoment(fields.subspan(5, 3), rule.at) || !ReadSeconds(fields[8], rule.saving, "sd")) return false;
    auto rules = source.rules.find(fields[1]);
    if (rules == source.rules.end()) rules = source.rules.try_emplace(std::string(fields[1])).first;
    rules->second.push_back(rule);
    return true;
}

/// Every line must be of a form read here; one that is not spoils the whole text, so that no damaged text is half used.
std::optional<Source> Parse(std::string_view text) {
    if (text.size() > kLargestSource) return std::nullopt;
    if (std::ranges::any_of(text, [](char c) {
            return (c >= 0 && c < ' ' && c != '\t' && c != '\n' && c != '\r') || c == 0x7f || c == '"';
        }))
        return std::nullopt;
    Source source;
    std::vector<ZoneLine>* continued = nullptr;  // The zone whose last line had an end.
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        ReadFields(line, fields);
        if (fields.empty()) continue;
        const std::span<const std::string_view> all(fields);
        ZoneLine zoneLine;
        if (continued) {
            if (!ReadZoneLine(all, zoneLine)) return std::nullopt;
            continued->push_back(std::move(zoneLine));
        } else if (Abbreviates(fields[0], "Zone")) {
            if (fields.size() < 2 || !ReadZoneLine(all.subspan(2), zoneLine)) return std::nullopt;
            auto [zone, added] = source.zones.try_emplace(std::string(fields[1]));
            if (!added) return std::nullopt;
            continued = &zone->second;
            continued->push_back(std::move(zoneLine));
        } else if (Abbreviates(fields[0], "Rule")) {
            if (!ReadRule(all, source)) return std::nullopt;
        } else if (Abbreviates(fields[0], "Link")) {
            if (fields.size() != 3) return std::nullopt;
            source.links.insert_or_assign(std::string(fields[2]), std::string(fields[1]));
        } else {
            return std::nullopt;
        }
        if (continued && !continued->back().untilYear) continued = nullptr;
    }
    if (continued) return std::nullopt;
    return source;
}

std::optional<Source> ReadSource() {
    std::ifstream file(ZoneFolder() + "/tzdata.zi", std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (size < 0 || static_cast<std::size_t>(size) > kLargestSource) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!file.seekg(0) || !file.read(text.data(), size)) return std::nullopt;
    return Parse(text);
}

const std::vector<ZoneLine>* FindZone(const Source& source, std::string_view id) {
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
    ZoneHistory(const Source& source, int lastYear) noexcept : m_source(source), m_lastYear(lastYear) {}

    std::vector<SourcePeriod> Of(const std::vector<ZoneLine>& lines) {
        std::optional<std::int64_t> start;  // None for the first line, which starts at the earliest instant.
        for (const ZoneLine& line : lines) {
            int saving = line.saving;
            if (line.rules.empty() ? !Add(start.value_or(kEarliest), line.standard, saving)
                                   : !AddRuledLine(line, start, saving))
                return {};
            if (!line.untilYear) break;
            if (*line.untilYear > m_lastYear) break;
            const auto until = LocalSeconds(*line.untilYear, line.until);
            if (!until) return {};
            start = *until - Correction(line.until.clock, line.standard, saving);
        }
        return std::move(m_periods);
    }

private:
    static constexpr std::int64_t kEarliest = INT64_MIN / 2;

    /// What a time of `clock` is ahead of UTC.
    static std::int64_t Correction(Clock clock, int standard, int saving) noexcept {
        return clock == Clock::kUniversal ? 0 : clock == Clock::kStandard ? standard : standard + saving;
    }

    /// Adds the periods of a line that follows rules. `saving` starts as none, and ends as the saving at the line's
    /// end. A rule's change that comes before the line's start gives the line its first saving.
    bool AddRuledLine(const ZoneLine& line, std::optional<std::int64_t> start, int& saving) {
        const auto rules = m_source.rules.find(line.rules);
        if (rules == m_source.rules.end()) return false;
        int firstYear = kLastYear;
        int lastYear = kFirstYear;
        for (const Rule& rule : rules->second) {
            firstYear = std::min(firstYear, rule.from);
            lastYear = std::max(lastYear, rule.to);
        }
        lastYear = std::min({lastYear, line.untilYear.value_or(m_lastYear), m_lastYear});
        const auto until = line.untilYear ? LocalSeconds(*line.untilYear, line.until) : std::optional(INT64_MAX);
        if (!until) return false;

        saving = 0;
        int savingAtStart = 0;
        bool opened = !start;  // The first line has no start of its own; any other needs one unless a change is on it.
        const std::size_t first = m_periods.size();
        std::vector<std::pair<std::int64_t, const Rule*>> due;  // The rules of the year that are yet to come.
        bool ended = false;
        for (int year = firstYear; year <= lastYear && !ended; ++year) {
            due.clear();
            for (const Rule& rule : rules->second) {
                if (!Spend(1)) return false;
                if (year < rule.from || year > rule.to) continue;
                const auto local = LocalSeconds(year, rule.at);
                if (!local) return false;
                due.emplace_back(*local, &rule);
            }
            // The rules take effect in turn, each by the clocks as they stand.
            const auto effect = [&](const std::pair<std::int64_t, const Rule*>& rule) {
                return rule.first - Correction(rule.second->at.clock, line.standard, saving);
            };
            while (!due.empty() && !ended) {
                if (!Spend(static_cast<long>(due.size()))) return false;
                const auto next = std::ranges::min_element(due, {}, effect);
                const std::int64_t at = effect(*next);
                const Rule& rule = *next->second;
                due.erase(next);
                ended = line.untilYear && at >= *until - Correction(line.until.clock, line.standard, saving);
                if (ended) break;
                saving = rule.saving;
                if (!opened && at < *start) {
                    savingAtStart = saving;
                } else {
                    opened = opened || at == *start;
                    if (!Add(at, line.standard, saving)) return false;
                }
            }
        }
        if (!opened) {
            const SourcePeriod opening{sys_seconds(seconds(*start)), seconds(line.standard), seconds(savingAtStart)};
            m_periods.insert(m_periods.begin() + static_cast<std::ptrdiff_t>(first), opening);
        }
        if (!start) m_periods.insert(m_periods.begin(), {sys_seconds(seconds(kEarliest)), seconds(line.standard), 0s});
        return true;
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

    const Source& m_source;
    int m_lastYear;
    long m_steps = 0;
    std::vector<SourcePeriod> m_periods;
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

std::vector<SourcePeriod> PeriodsOf(const Source& source, std::string_view id, int lastYear) {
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
    const auto source = Parse(text);
    return source ? PeriodsOf(*source, id, lastYear) : std::vector<SourcePeriod>();
}

std::vector<SourcePeriod> SourcePeriodsOf(std::string_view id, int lastYear) {
    static const auto& source = *new std::optional<Source>(ReadSource());  // Never destroyed, like the zones.
    return source ? PeriodsOf(*source, id, lastYear) : std::vector<SourcePeriod>();
}

}  // namespace vemo
