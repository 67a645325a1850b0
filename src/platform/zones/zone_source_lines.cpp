/*
 * Turns the text of tzdata's source into rules, zones and links, and moments of a year into
 * seconds. `ParseZoneSource` cuts the text into lines, `ReadFields` cuts a line into fields, and
 * `ReadLine` picks the reader by the first field, unless a zone is still open and the line must
 * continue it. That open zone is the only state carried from line to line. The readers report
 * failure by returning false, which ends the parse with nothing. Fields are views into the text,
 * while names are copied into the result, so the result may outlive the text.
 */
#include "platform/zones/zone_source_lines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <span>

namespace vemo {

using namespace std::chrono;

namespace {

// The longest amount is thus 167:59:59, a second short of a week, in either direction.
constexpr int kLongestHours = 167;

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
        // An ambiguous word is refused rather than given to the first match: "Ju" fits June and
        // July, while "Jul" fits one.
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
    // The number must fill the whole text, so trailing characters are an error and not ignored.
    return error == std::errc() && end == text.data() + text.size();
}

/// "[-]h[:mm[:ss]]", or "-" for none, with one of the letters of `suffixes` or none after it.
bool ReadSeconds(std::string_view text, int& seconds, std::string_view suffixes = {}, char* suffix = nullptr) {
    if (suffix) *suffix = '\0';
    // The suffix comes off before the test for "-" and the parts, so "2s" is read as "2" with the
    // clock letter 's'.
    if (!text.empty() && suffixes.find(Lower(text.back())) != std::string_view::npos) {
        if (suffix) *suffix = Lower(text.back());
        text.remove_suffix(1);
    }
    seconds = 0;
    if (text == "-") return true;
    // The sign is kept apart from the hours because "-0:30" would lose it in a number 0; here it
    // gives -1800.
    const int sign = text.starts_with('-') ? -1 : 1;
    if (sign < 0) text.remove_prefix(1);
    std::array<int, 3> parts{};
    for (std::size_t count = 0;; ++count) {
        const std::size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        const bool digits = std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
        // The count is tested first, so a fourth part is refused before it could index past
        // `parts`. The digit test keeps out a sign within a part, as in "1:-5", which
        // `std::from_chars` would accept.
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
    return ReadNumber(text, year) && year >= kFirstSourceYear && year <= kLastSourceYear;
}

bool ReadDay(std::string_view text, SourceDay& day) noexcept {
    using Kind = SourceDay::Kind;
    std::optional<unsigned> weekday;
    // All four letters of "last" are required, and the weekday follows without a space: "lastSun"
    // gives weekday 0.
    if (text.size() > 4 && Abbreviates(text.substr(0, 4), "last", 4)) {
        day.kind = Kind::kLast;
        weekday = IndexOf(text.substr(4), kWeekdays);
    } else if (const auto sign = text.find_first_of("<>"); sign != std::string_view::npos) {
        day.kind = text[sign] == '>' ? Kind::kOnOrAfter : Kind::kOnOrBefore;
        // "Sun>=8" has its sign at 3, so the number starts at 5. The test for "=" must come first:
        // it proves that `sign + 2` is not past the end, where `substr` would throw out of a
        // `noexcept` function.
        if (text.substr(sign + 1, 1) != "=" || !ReadNumber(text.substr(sign + 2), day.day)) return false;
        weekday = IndexOf(text.substr(0, sign), kWeekdays);
    } else {
        day.kind = Kind::kFixed;
        return ReadNumber(text, day.day) && day.day >= 1 && day.day <= 31;
    }
    day.weekday = weekday.value_or(0);
    // An unknown weekday fails here, so the 0 put in its place above is never taken for Sunday.
    // The "last" form has no day number to check.
    return weekday && (day.kind == Kind::kLast || (day.day >= 1 && day.day <= 31));
}

/// The fields of a moment from its month on; those that are left out are the month's first day at midnight.
bool ReadYearMoment(std::span<const std::string_view> fields, SourceMoment& moment) {
    if (fields.size() > 3) return false;
    if (!fields.empty()) {
        const auto month = IndexOf(fields[0], kMonths);
        if (!month) return false;
        moment.month = *month + 1;
    }
    if (fields.size() > 1 && !ReadDay(fields[1], moment.day)) return false;
    char clock = '\0';
    if (fields.size() > 2 && !ReadSeconds(fields[2], moment.time, "wsugz", &clock)) return false;
    // No letter means the wall clock, as 'w' does; 'u', 'g' and 'z' all mean UTC.
    moment.clock = clock == 's'            ? SourceClock::kStandard
                   : clock && clock != 'w' ? SourceClock::kUniversal
                                           : SourceClock::kWall;
    return true;
}

/// A line's fields, without its comment.
void ReadFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    line = line.substr(0, line.find('#'));
    // Counting '\r' as space lets lines that end in CRLF read like others.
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
bool ReadZoneLine(std::span<const std::string_view> fields, SourceZoneLine& line) {
    if (fields.size() < 3 || !ReadSeconds(fields[0], line.standard)) return false;
    // `ReadFields` yields no empty field, so there is a first character.
    const char first = fields[1][0];
    // A digit or sign makes this column a fixed saving: "1:00" gives 3600 and leaves `rules`
    // empty, which is how `ZoneHistory` tells the two kinds of line apart.
    if (fields[1] == "-" || first == '-' || first == '+' || (first >= '0' && first <= '9')) {
        if (!ReadSeconds(fields[1], line.saving, "sd")) return false;
    } else {
        line.rules = fields[1];
    }
    // Without an end `untilYear` stays empty, and `ReadLine` takes that as the zone's last line.
    if (fields.size() == 3) return true;
    int year = 0;
    if (!ReadYear(fields[3], year)) return false;
    line.untilYear = year;
    return ReadYearMoment(fields.subspan(4), line.until);
}

/// "R NAME FROM TO - IN ON AT SAVE LETTERS".
bool ReadRule(std::span<const std::string_view> fields, ZoneSource& source) {
    SourceRule rule;
    if (fields.size() != 10 || fields[4] != "-") return false;
    // Two letters are needed, since "m" alone would fit both "minimum" and "maximum".
    if (Abbreviates(fields[2], "minimum", 2)) {
        rule.from = kFirstSourceYear;
    } else if (!ReadYear(fields[2], rule.from)) {
        return false;
    }
    if (Abbreviates(fields[3], "only")) {
        rule.to = rule.from;
    } else if (Abbreviates(fields[3], "maximum", 2)) {
        rule.to = kLastSourceYear;
    } else if (!ReadYear(fields[3], rule.to) || rule.to < rule.from) {
        return false;
    }
    if (!ReadYearMoment(fields.subspan(5, 3), rule.at) || !ReadSeconds(fields[8], rule.saving, "sd")) return false;
    // Rules of one name gather in the order of their lines. Whether a zone's rule name exists is
    // not checked while parsing; `ZoneHistory` looks it up later, so rules may follow the zones
    // that use them.
    auto rules = source.rules.find(fields[1]);
    if (rules == source.rules.end()) rules = source.rules.try_emplace(std::string(fields[1])).first;
    rules->second.push_back(rule);
    return true;
}

/// Text that no real source holds: control bytes, and the quotes that would make a field of several words.
bool HasForeignBytes(std::string_view text) noexcept {
    return std::ranges::any_of(text, [](char c) {
        // Bytes from 0x80 up pass whether `char` is signed or not: as negative values they fail `c
        // >= 0`, and as positive ones they are not below the space.
        return (c >= 0 && c < ' ' && c != '\t' && c != '\n' && c != '\r') || c == 0x7f || c == '"';
    });
}

/// Reads a line that has fields. `continued` is the zone whose last line had an end, and becomes this line's zone while
/// it has one.
bool ReadLine(std::span<const std::string_view> fields, ZoneSource& source, std::vector<SourceZoneLine>*& continued) {
    SourceZoneLine zoneLine;
    // This must be tested before the keywords, because a continuation line has neither a keyword
    // nor a name and starts with its offset.
    if (continued) {
        if (!ReadZoneLine(fields, zoneLine)) return false;
        continued->push_back(std::move(zoneLine));
    } else if (Abbreviates(fields[0], "Zone")) {
        if (fields.size() < 2 || !ReadZoneLine(fields.subspan(2), zoneLine)) return false;
        auto [zone, added] = source.zones.try_emplace(std::string(fields[1]));
        // A second zone of the same name spoils the text, whereas a repeated link replaces the
        // earlier one.
        if (!added) return false;
        // Elements of a `std::map` do not move, so the pointer holds until the zone is complete.
        continued = &zone->second;
        continued->push_back(std::move(zoneLine));
    } else if (Abbreviates(fields[0], "Rule")) {
        if (!ReadRule(fields, source)) return false;
    } else if (Abbreviates(fields[0], "Link")) {
        if (fields.size() != 3) return false;
        source.links.insert_or_assign(std::string(fields[2]), std::string(fields[1]));
    } else {
        return false;
    }
    if (continued && !continued->back().untilYear) continued = nullptr;
    return true;
}

}  // namespace

std::optional<std::int64_t> SourceSeconds(int year, const SourceMoment& moment) {
    using Kind = SourceDay::Kind;
    const auto month = std::chrono::year(year) / std::chrono::month(moment.month);
    const weekday wanted(moment.day.weekday);
    sys_days day;
    if (moment.day.kind == Kind::kLast) {
        day = sys_days(month / weekday_last(wanted));
    } else {
        const year_month_day date = month / std::chrono::day(moment.day.day);
        // February 29 of a common year ends here, also when it is only the day from which a
        // weekday is sought.
        if (!date.ok()) return std::nullopt;
        day = sys_days(date);
        // Differences of weekdays run from 0 to 6 days. For "Sun>=8" in March 2024 the 8th is a
        // Friday, so 2 days are added to reach the 10th. The result may fall in the next month.
        if (moment.day.kind == Kind::kOnOrAfter) day += wanted - weekday(day);
        if (moment.day.kind == Kind::kOnOrBefore) day -= weekday(day) - wanted;
    }
    // The 64-bit factor matters, as seconds of far years exceed 32 bits. The moment's clock is not
    // applied here; `ZoneHistory` subtracts its correction afterwards.
    return day.time_since_epoch().count() * std::int64_t{86'400} + moment.time;
}

std::optional<ZoneSource> ParseZoneSource(std::string_view text) {
    if (text.size() > kLargestZoneSource || HasForeignBytes(text)) return std::nullopt;
    ZoneSource source;
    std::vector<SourceZoneLine>* continued = nullptr;
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        // A last line without a newline has nothing after it to skip, and removing more than the
        // view holds would be undefined.
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        ReadFields(line, fields);
        if (!fields.empty() && !ReadLine(fields, source, continued)) return std::nullopt;
    }
    // A zone whose last line still names an end lacks its continuation, as in a text cut short.
    if (continued) return std::nullopt;
    return source;
}

}  // namespace vemo
