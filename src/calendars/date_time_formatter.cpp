#include "calendars/date_time_formatter.h"

#include "calendars/hebrew_calendar.h"
#include "platform/nls/picture.h"

namespace vemo::DateTimeSupport {
namespace {

constexpr StringView kRoundTripPattern = u"yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff";
constexpr StringView kRoundTripTimePattern = u"HH':'mm':'ss'.'fffffff";

StringView ResolvePattern(const DateTimeCulture& culture, TickValue ticks, StringView pattern, FormatOptions options) {
    if (pattern.size() > 1) return pattern;
    if (pattern.empty()) {
        if (options.timeOnly) return culture.GetStandardPattern(u'T');
        if (ticks.TimeOfDay() == 0) return culture.GetStandardPattern(u'd');
        return culture.GetGeneralLongPatternWithMs(options.showMs);
    }
    // In the culture's calendar, not the Gregorian one: hosts show the round-trip text in the calendar they chose.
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

/// Collects text on the stack and appends it to a string in large pieces, which costs less than a character at a time.
class TextWriter {
public:
    explicit TextWriter(String& text) noexcept : m_text(text) {}

    void Put(char16_t c) {
        if (m_length == m_buffer.size()) Flushed();
        m_buffer[m_length++] = c;
    }

    /// As `AppendDigits`.
    void PutDigits(ULONG number, std::size_t width) {
        constexpr std::size_t kMostDigits = 10;
        if (width > m_buffer.size() - kMostDigits) return AppendDigits(Flushed(), number, width);
        if (m_length + std::max(width, kMostDigits) > m_buffer.size()) Flushed();
        if (number < 100 && width <= 2) {  // Most fields of a date.
            if (number >= 10 || width == 2) m_buffer[m_length++] = static_cast<char16_t>(u'0' + number / 10);
            m_buffer[m_length++] = static_cast<char16_t>(u'0' + number % 10);
            return;
        }
        std::size_t count = 0;
        for (ULONG rest = number; count == 0 || rest != 0; rest /= 10) ++count;
        for (; width > count; --width) m_buffer[m_length++] = u'0';
        m_length += count;
        for (std::size_t at = m_length; count > 0; --count, number /= 10)
            m_buffer[--at] = static_cast<char16_t>(u'0' + number % 10);
    }

    /// Takes back the last characters put, which `PutDigits` has just written.
    void Drop(std::size_t count) noexcept { m_length -= count; }

    /// The string, with all that was put so far.
    String& Flushed() {
        m_text.append(m_buffer.data(), m_length);
        m_length = 0;
        return m_text;
    }

private:
    String& m_text;
    std::array<char16_t, 64> m_buffer;
    std::size_t m_length = 0;
};

/// Writes one value under one pattern. What is the locale's to write is left out when the locale is unknown.
class Formatter {
public:
    Formatter(const DateTimeCulture& culture, DateTimeValue value, StringView pattern, String& text)
        : m_culture(culture),
          m_value(value),
          m_pattern(pattern),
          m_date(culture.Calendar().GetDate(value.Ticks)),
          m_time(TicksToSystemTime(value.Ticks)),
          m_text(text) {}

    /// Appends to the text.
    void Write() && {
        // A quote closes only the last one that was opened; any other quote opens one more. Backslash and percent are
        // plain text. Hosts' stored patterns were written for these rules and print wrongly under any other.
        String quotes;
        while (m_at < m_pattern.size()) {
            const char16_t c = m_pattern[m_at];
            if (c == u'\'' || c == u'"') {
                quotes.ends_with(c) ? quotes.pop_back() : quotes.push_back(c);
                ++m_at;
            } else if (!quotes.empty() || !IsAsciiLetter(c)) {
                m_text.Put(c);
                ++m_at;
            } else {
                const std::size_t count = CountRepeatedChar(m_pattern, m_at, c);
                m_at += count;
                Token(c, count);
            }
        }
        m_text.Flushed();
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
            // Zeros are not trimmed: hosts line up "F" columns by their width, as they always could.
            case u'F': return FormatFractionToken(std::min<std::size_t>(count, 3));
            case u'z': return AppendOffset(m_text.Flushed(), m_value.OffsetMinutes, count);
            default: m_text.Flushed().append(count, letter);
        }
    }

    bool IsHebrew() const noexcept { return m_culture.CalendarId() == CAL_HEBREW; }

    void Number(int number, std::size_t width) {
        if (IsHebrew()) {
            m_text.Flushed() += FormatHebrewNumber(number);
        } else {
            m_text.PutDigits(number, width);
        }
    }

    void Year(std::size_t count) {
        if (IsHebrew()) return Number(m_date.year, count);
        if (!m_culture.Dates()) return;
        if (m_culture.CalendarId() == CAL_TAIWAN) return Number(m_date.year, 1);
        // Japanese years always take two digits: hosts' era columns are laid out for them.
        const std::size_t width = m_culture.CalendarId() == CAL_JAPAN ? 2 : count;
        const auto year = static_cast<ULONG>(m_date.year);
        std::size_t digits = 1;
        for (ULONG rest = year; rest >= 10; rest /= 10) ++digits;
        // A year that does not fit keeps two digits, also where there is room for three: hosts' "yyy" prints "24".
        if (digits > std::max<std::size_t>(width, 2)) return m_text.PutDigits(year % 100, 2);
        m_text.PutDigits(year, width);
    }

    void Month(std::size_t count) {
        if (count < 3 || !m_culture.Dates()) return Number(m_date.month, count);
        const std::vector<String>& names = m_culture.Dates()->MonthNames(count == 3, IsGenitive());
        const bool skipsAdarII = IsHebrew() && m_date.month > 6 && !m_culture.Calendar().IsLeapYear(m_date.year);
        const std::size_t index = skipsAdarII ? m_date.month : m_date.month - 1;
        if (index >= names.size()) return Number(m_date.month, count);
        m_text.Flushed() += names[index];
    }

    /// The answer holds up to the next "d", which keeps a pattern of many months from taking quadratic time.
    bool IsGenitive() noexcept {
        if (m_at > m_genitiveKnownUntil) {
            m_genitive = IsNextToDayNumber(m_pattern, m_at - 1);
            m_genitiveKnownUntil = m_pattern.find(u'd', m_at);
        }
        return m_genitive;
    }

    /// However long the run, it adds one zero at most: hosts' "ddddd" prints the day's number, not its name.
    void FormatDayToken(std::size_t count) {
        Number(m_date.day, std::min<std::size_t>(count, m_date.day < 10 ? 2 : 3));
    }

    void FormatDayNameToken(std::size_t count) {
        if (const DateTexts* texts = m_culture.Dates())
            m_text.Flushed() += (count == 3 ? texts->abbreviatedDayNames : texts->dayNames)[m_time.wDayOfWeek];
    }

    /// Names and eras can be paired only when there are as many of each.
    void Era() {
        if (!m_culture.Dates()) return;
        const std::vector<String>& names = m_culture.Dates()->eraNames;
        const auto eras = m_culture.Calendar().GetEras();
        const auto found = std::ranges::find(eras, m_culture.Calendar().GetEra(m_value.Ticks));
        m_text.Flushed() += names[eras.size() == names.size() && found != eras.end() ? found - eras.begin() : 0];
    }

    void TimeField(char16_t letter, std::size_t count) {
        const TimeTexts* texts = m_culture.Times();
        if (!texts) return;
        if (const auto number = TimeFieldNumber(m_time, letter))
            return m_text.PutDigits(*number, TimeFieldWidth(count));
        AppendTimeField(m_text.Flushed(), *texts, m_time, letter, count);
    }

    /// "ss.s" prints the milliseconds after the seconds: hosts' log patterns are written so.
    void Second(std::size_t count) {
        TimeField(u's', count);
        if (!m_pattern.substr(m_at).starts_with(u".s")) return;
        m_at += 2;
        m_text.Put(u'.');
        FormatFractionToken(3);
    }

    void FormatFractionToken(std::size_t digits) {
        constexpr std::size_t kWritten = 3;
        m_text.PutDigits(m_time.wMilliseconds, kWritten);
        if (digits < kWritten) return m_text.Drop(kWritten - digits);
        for (std::size_t zeros = digits - kWritten; zeros > 0; --zeros) m_text.Put(u'0');
    }

    const DateTimeCulture& m_culture;
    const DateTimeValue m_value;
    const StringView m_pattern;
    const CalendarDate m_date;
    const SYSTEMTIME m_time;
    std::size_t m_at = 0;
    std::size_t m_genitiveKnownUntil = 0;
    bool m_genitive = false;
    TextWriter m_text;
};

}  // namespace

String FormatDateTime(const DateTimeCulture& culture, DateTimeValue value, StringView pattern, FormatOptions options) {
    String text;
    FormatDateTime(culture, value, pattern, options, text);
    return text;
}

void FormatDateTime(const DateTimeCulture& culture, DateTimeValue value, StringView pattern, FormatOptions options,
                    String& text) {
    text.clear();
    if (!options.timeOnly && !culture.Calendar().IsValidTicks(value.Ticks)) return;
    Formatter(culture, value, ResolvePattern(culture, value.Ticks, pattern, options), text).Write();
}

String FormatDateTimeAndOffset(const DateTimeCulture& culture, DateTimeValue value) {
    String text = FormatDateTime(culture, {value.Ticks}, culture.GetGeneralLongPatternWithMs(true), {}) + u' ';
    AppendOffset(text, value.OffsetMinutes, 3);
    return text;
}

}  // namespace vemo::DateTimeSupport
