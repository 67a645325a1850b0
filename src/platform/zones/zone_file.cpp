/*
 * Turns a zone id into a path inside the system's zone folder, and reads from that folder the
 * links of the tzdata source and the TZ string that ends a compiled zone file. An id passes a
 * check of its form before it becomes part of a path, and only a regular file yields one.
 * ReadClosingRule cuts out a file's last line and hands it to ParseTzString, whose scanner
 * consumes it from the front and fills a Windows-style rule. The links are kept after the first
 * reading, while paths and rules are worked out anew on each call.
 */
#include "platform/zones/zone_file.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace vemo {
namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 24 * kSecondsPerHour;
constexpr std::size_t kLongestId = 64;
// Bytes read from the end of a zone file; the whole closing line has to fit in them, with its
// newline.
constexpr long kLongestTzString = 128;

/// The capital keeps out the folder's other files and its "right" tree, which counts leap seconds.
bool IsWellFormedId(StringView id) noexcept {
    // The dot is not among them, so an id cannot climb out of the folder with "..".
    const auto isAllowed = [](char16_t c) {
        return IsAsciiLetter(c) || IsDigit(c) || StringView(u"/_+-").find(c) != StringView::npos;
    };
    return !id.empty() && id.size() <= kLongestId && id[0] >= u'A' && id[0] <= u'Z' &&
           id.find(u"//") == StringView::npos && std::ranges::all_of(id, isAllowed);
}

// Takes a TZ string apart from the front, with m_rest as the part still unread. Apart from Take, a
// method that fails may have consumed some text already, so its caller has to give up.
class TzScanner {
public:
    explicit TzScanner(std::string_view text) noexcept : m_rest(text) {}

    bool AtEnd() const noexcept { return m_rest.empty(); }
    bool IsAt(char c) const noexcept { return m_rest.starts_with(c); }

    bool Take(char c) noexcept {
        if (!IsAt(c)) return false;
        m_rest.remove_prefix(1);
        return true;
    }

    // A name in angle brackets may hold digits and signs, as in "<+03>-3"; a bare one ends at the
    // first character that is not a letter. An empty name fails in both forms.
    bool SkipName() noexcept {
        const bool quoted = Take('<');
        const std::size_t before = m_rest.size();
        while (!AtEnd() && (quoted ? !IsAt('>') : IsAsciiLetter(m_rest[0]))) m_rest.remove_prefix(1);
        return m_rest.size() < before && (!quoted || Take('>'));
    }

    // The sign covers the whole time: "-5:30" gives -19800. On failure the argument keeps its
    // value.
    bool TakeSeconds(int& seconds) noexcept {
        const int sign = Take('-') ? -1 : 1;
        Take('+');
        WORD hour = 0;
        WORD minute = 0;
        WORD second = 0;
        if (!TakeNumber(hour) || (Take(':') && !TakeNumber(minute)) || (Take(':') && !TakeNumber(second))) return false;
        seconds = sign * (hour * kSecondsPerHour + minute * 60 + second);
        return true;
    }

    // Only the month form is accepted. ",M10.5.0/3" gives month 10, week 5 in wDay (the last one
    // of the month), Sunday and 03:00; without the slash the time is 02:00.
    bool TakeChange(SYSTEMTIME& date) noexcept {
        int seconds = 2 * kSecondsPerHour;
        if (!Take(',') || !Take('M') || !TakeNumber(date.wMonth) || !Take('.') || !TakeNumber(date.wDay) ||
            !Take('.') || !TakeNumber(date.wDayOfWeek) || (Take('/') && !TakeSeconds(seconds)))
            return false;
        // "/24" becomes 23:59:59, and "/-1" becomes 00:00:00.
        seconds = std::clamp(seconds, 0, kSecondsPerDay - 1);
        date.wHour = static_cast<WORD>(seconds / kSecondsPerHour);
        date.wMinute = static_cast<WORD>(seconds / 60 % 60);
        date.wSecond = static_cast<WORD>(seconds % 60);
        return true;
    }

private:
    bool TakeNumber(WORD& number) noexcept {
        const auto [end, error] = std::from_chars(m_rest.data(), m_rest.data() + m_rest.size(), number);
        m_rest.remove_prefix(end - m_rest.data());
        return error == std::errc();
    }

    std::string_view m_rest;
};

// A relative TZDIR is ignored, so the folder does not depend on the working directory.
std::string ZoneFolder() {
    const char* folder = std::getenv("TZDIR");
    return folder && *folder == '/' ? folder : "/usr/share/zoneinfo";
}

/// Each link of the source that the folder was compiled from, "L TARGET NAME" there.
std::map<std::string, std::string, std::less<>> ReadZoneLinks() {
    std::map<std::string, std::string, std::less<>> links;
    std::ifstream source(ZoneSourcePath());
    for (std::string line; std::getline(source, line);) {
        std::istringstream fields(line);
        std::string kind, target, name;
        // Keyed by the link's own name. Without a source the path is empty, nothing is read and
        // the map stays empty.
        if (fields >> kind >> target >> name && kind == "L") links.emplace(std::move(name), std::move(target));
    }
    return links;
}

}  // namespace

std::string ZoneSourcePath() {
    std::string path = ZoneFolder() + "/tzdata.zi";
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? path : std::string();
}

std::string ZoneFilePath(StringView id) {
    if (!IsWellFormedId(id)) return {};
    std::string path = ZoneFolder() + '/' + ToUtf8(id);
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? path : std::string();
}

std::string ZoneLinkTarget(StringView id) {
    static const auto& links = *new auto(ReadZoneLinks());  // Never destroyed: other threads may outlast the statics.
    if (!IsWellFormedId(id)) return {};
    const auto link = links.find(ToUtf8(id));
    return link != links.end() ? link->second : std::string();
}

// TZ offsets are positive west of Greenwich, as Bias is, so no sign is turned.
// "CET-1CEST,M3.5.0,M10.5.0/3" gives -3600 and -7200 seconds, hence a Bias of -60 and a
// DaylightBias of -60.
std::optional<TIME_ZONE_INFORMATION> ParseTzString(std::string_view text) {
    TzScanner scanner(text);
    TIME_ZONE_INFORMATION rule;
    int standard = 0;
    if (!scanner.SkipName() || !scanner.TakeSeconds(standard)) return std::nullopt;

    int daylight = standard;
    if (!scanner.AtEnd()) {
        // The default when the daylight offset is left out: an hour ahead of standard time, which
        // is less in this sign.
        daylight -= kSecondsPerHour;
        if (!scanner.SkipName() || (!scanner.IsAt(',') && !scanner.TakeSeconds(daylight))) return std::nullopt;
        if (!scanner.TakeChange(rule.DaylightDate) || !scanner.TakeChange(rule.StandardDate)) return std::nullopt;
    }
    // "IST-1GMT0,M10.5.0,M3.5.0/1" arrives as -3600 and 0; swapped, it has Bias 0, DaylightBias
    // -60 and daylight time from March to October.
    if (daylight > standard) {  // Ireland calls its summer the standard.
        std::swap(daylight, standard);
        std::swap(rule.DaylightDate, rule.StandardDate);
    }
    rule.Bias = standard / 60;
    rule.DaylightBias = (daylight - standard) / 60;
    return rule;
}

std::optional<TIME_ZONE_INFORMATION> ReadClosingRule(StringView id) {
    const auto close = [](FILE* open) { std::fclose(open); };
    const std::unique_ptr<FILE, decltype(close)> file(std::fopen(ZoneFilePath(id).c_str(), "rbe"), close);
    // An ill-formed id ends here too, since its path is empty and cannot be opened.
    if (!file) return std::nullopt;
    // Seeking to before the start fails in a file shorter than the buffer, which is then read
    // whole.
    if (std::fseek(file.get(), -kLongestTzString, SEEK_END) != 0) std::rewind(file.get());

    char buffer[kLongestTzString];
    std::string_view tail(buffer, std::fread(buffer, 1, sizeof buffer, file.get()));
    if (!tail.ends_with('\n')) return std::nullopt;
    tail.remove_suffix(1);
    // Without an earlier newline rfind gives npos, and adding 1 wraps to 0, so the whole tail is
    // taken.
    return ParseTzString(tail.substr(tail.rfind('\n') + 1));
}

}  // namespace vemo
