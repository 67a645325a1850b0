#include "calendars/date_time_formatter.h"

#include "calendars/hebrew_calendar.h"
#include "platform/nls/picture.h"

namespace vemo::DateTimeSupport {
namespace {

constexpr StringView kRoundTripPattern = u"yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff";
constexpr StringView kRoundTripTimePattern = u"HH':'mm':'ss'.'fffffff";
constexpr std::size_t kUsualLength = 64;

StringView ResolvePattern(const DateTimeCulture& culture, TickValue ticks, StringView pattern, FormatOptions options) {
    if (pattern.size() > 1) return pattern;
    if (pattern.empty()) {
        if (options.timeOnly) return culture.GetStandardPattern(u'T');
        if (ticks.TimeOfDay() == 0) return culture.GetStandardPattern(u'd');
        return culture.GetGeneralLongPatternWithMs(options.showMs);
    }
    if (ToLower(pattern.front()) == u'o') return options.timeOnly ? kRoundTripTimePattern : kRoundTripPattern;
    const StringView standard = culture.GetStandardPattern(pattern.front());
    return standard.empty() ? pattern : standard;
}

void AppendOffset(String& text, int minutes, std::size_t count) {
    text += minutes < 0 ? u'-' : u'+';
    AppendDigits(text, std::abs(minutes) / 60, count == 1 ? 1 : 2);
    if (count < 3) return;
    text += u':';
    AppendDigits(text, std::abs(minutes) % 60, 2);
}

/// Writes one value under one pattern. What is the locale's to write is left out when the locale is unknown.
class Formatter {
public:
    Formatter(const DateTimeCulture& culture, DateTimeValue value, StringView pattern)
        : m_culture(culture),
          m_value(value),
          m_pattern(pattern),
          m_date(culture.Calendar().GetDate(value.Ticks)),
          m_time(TicksToSystemTime(value.Ticks)) {}

    String Write() && {
        m_text.reserve(kUsualLength);
        // A quote closes only the last one that was opened; any other quote opens one more.
        String quotes;
        while (m_at < m_pattern.size()) {
            const char16_t c = m_pattern[m_at];
            if (c == u'\'' || c == u'"') {
                quotes.ends_with(c) ? quotes.pop_back() : quotes.push_back(c);
                ++m_at;
            } else if (!quotes.empty() || !IsAsciiLetter(c)) {
                m_text += c;
                ++m_at;
            } else {
                const std::size_t count = CountRepeatedChar(m_pattern, m_at, c);
                m_at += count;
                Token(c, count);
            }
        }
        return std::move(m_text);
    }

private:
    void Token(char16_t letter, std::size_t count) {
        switch (letter) {
            case u'y': return Year(count);
            case u'M': return Month(count);
            case u'd': return count == 3 || count == 4 ? FormatDayNameToken(count) : FormatDayToken(count);
            case u'g': return Era();
            case u'h':
            case u'H':
            case u'm':
            case u't': return TimeField(letter, count);
            case u's': return Second(count);
            case u'f': return FormatFractionToken(count);
            case u'F': return FormatFractionToken(std::min<std::size_t>(count, 3));
            case u'z': return AppendOffset(m_text, m_value.OffsetMinutes, count);
            default: m_text.append(count, letter);
        }
    }

    bool IsHebrew() const noexcept { return m_culture.CalendarId() == CAL_HEBREW; }

    void Number(int number, std::size_t width) {
        if (IsHebrew()) {
            m_text += FormatHebrewNumber(number);
        } else {
            AppendDigits(m_text, number, width);
        }
    }

    void Year(std::size_t count) {
        if (IsHebrew()) return Number(m_date.year, count);
        if (!m_culture.Dates()) return;
        if (m_culture.CalendarId() == CAL_TAIWAN) return Number(m_date.year, 1);
        const std::size_t width = m_culture.CalendarId() == CAL_JAPAN ? 2 : count;
        const std::size_t start = m_text.size();
        Number(m_date.year, width);
        // A year that does not fit keeps two digits, also where there is room for three.
        const std::size_t digits = m_text.size() - start;
        if (digits > std::max<std::size_t>(width, 2)) m_text.erase(start, digits - 2);
    }

    void Month(std::size_t count) {
        if (count < 3 || !m_culture.Dates()) return Number(m_date.month, count);
        const std::vector<String>& names = m_culture.Dates()->MonthNames(count == 3, IsGenitive());
        const bool skipsAdarII = IsHebrew() && m_date.month > 6 && !m_culture.Calendar().IsLeapYear(m_date.year);
        const std::size_t index = skipsAdarII ? m_date.month : m_date.month - 1;
        if (index >= names.size()) return Number(m_date.month, count);
        m_text += names[index];
    }

    /// The answer holds up to the next "d", which keeps a pattern of many months from taking quadratic time.
    bool IsGenitive() noexcept {
        if (m_at > m_genitiveKnownUntil) {
            m_genitive = IsNextToDayNumber(m_pattern, m_at - 1);
            m_genitiveKnownUntil = m_pattern.find(u'd', m_at);
        }
        return m_genitive;
    }

    /// However long the run, it adds one zero at most.
    void FormatDayToken(std::size_t count) {
        Number(m_date.day, std::min<std::size_t>(count, m_date.day < 10 ? 2 : 3));
    }

    void FormatDayNameToken(std::size_t count) {
        if (const DateTexts* texts = m_culture.Dates())
            m_text += (count == 3 ? texts->abbreviatedDayNames : texts->dayNames)[m_time.wDayOfWeek];
    }

    /// Names and eras can be paired only when there are as many of each.
    void Era() {
        if (!m_culture.Dates()) return;
        const std::vector<String>& names = m_culture.Dates()->eraNames;
        const auto eras = m_culture.Calendar().GetEras();
        const auto found = std::ranges::find(eras, m_culture.Calendar().GetEra(m_value.Ticks));
        m_text += names[eras.size() == names.size() && found != eras.end() ? found - eras.begin() : 0];
    }

    void TimeField(char16_t letter, std::size_t count) {
        if (const TimeTexts* texts = m_culture.Times()) AppendTimeField(m_text, *texts, m_time, letter, count);
    }

    void Second(std::size_t count) {
        TimeField(u's', count);
        if (!m_pattern.substr(m_at).starts_with(u".s")) return;
        m_at += 2;
        m_text += u'.';
        FormatFractionToken(3);
    }

    void FormatFractionToken(std::size_t digits) {
        const std::size_t start = m_text.size();
        AppendDigits(m_text, m_time.wMilliseconds, 3);
        m_text.resize(start + digits, u'0');
    }

    const DateTimeCulture& m_culture;
    const DateTimeValue m_value;
    const StringView m_pattern;
    const CalendarDate m_date;
    const SYSTEMTIME m_time;
    std::size_t m_at = 0;
    std::size_t m_genitiveKnownUntil = 0;
    bool m_genitive = false;
    String m_text;
};

}  // namespace

String FormatDateTime(const DateTimeCulture& culture, DateTimeValue value, StringView pattern, FormatOptions options) {
    if (!options.timeOnly && !culture.Calendar().IsValidTicks(value.Ticks)) return {};
    return Formatter(culture, value, ResolvePattern(culture, value.Ticks, pattern, options)).Write();
}

String FormatDateTimeAndOffset(const DateTimeCulture& culture, DateTimeValue value) {
    String text = FormatDateTime(culture, {value.Ticks}, culture.GetGeneralLongPatternWithMs(true), {}) + u' ';
    AppendOffset(text, value.OffsetMinutes, 3);
    return text;
}

}  // namespace vemo::DateTimeSupport
