/*
 * Writes a DATE as a locale's text and reads such text back. For reading, Scanner splits the text
 * into numbers, at most one month name and at most one AM or PM mark; FindHour then cuts the
 * numbers into a date part and a time part. ReadDate and ReadTime fill one SYSTEMTIME from these
 * parts, and SystemTimeToVariantTime has the last word on whether its fields make a real date. The
 * steps before it may therefore pass on values such as month 25.
 */
#include "platform/automation/date_text.h"

#include <span>

#include "platform/automation/ole_date.h"
#include "platform/nls/picture.h"
#include "platform/system/seams.h"
#include "vemo/platform/automation.h"

namespace vemo {
namespace {

// Day 0 of DATE, 30 December 1899; the third field is the day of the week. Text with only a time
// keeps this date, so its result is just the fraction of a day.
constexpr SYSTEMTIME kDayZero{1899, 12, 0, 30, 0, 0, 0, 0};
// Three numbers for a date and three for a time; a seventh makes the text unreadable.
constexpr std::size_t kMostNumbers = 6;

struct Field {
    WORD value = 0;
    bool isYear = false;    ///< It is too long or too large to be anything else.
    bool isShort = true;    ///< It has two digits at most.
    char16_t follower = 0;  ///< The next character that is no blank.
};

enum class Meridiem { None, Am, Pm };

struct Fields {
    std::vector<Field> numbers;
    WORD namedMonth = 0;
    Meridiem meridiem = Meridiem::None;
};

/// What a picture shows besides its fields.
String LiteralsOf(StringView picture) {
    String literals;
    bool quoted = false;
    for (const char16_t c : picture) {
        // Quotes switch between field letters and literal text and are dropped themselves: "d 'de'
        // MMMM" yields " de ".
        quoted ^= c == u'\'';
        if (c != u'\'' && (quoted || !IsAsciiLetter(c))) literals += c;
    }
    return literals;
}

/// Takes a text apart into numbers and words.
class Scanner {
public:
    Scanner(StringView text, const Locale& locale)
        : m_rest(text),
          m_locales{&locale, Locale::Find(LOCALE_INVARIANT)},
          m_punctuation(u"/-.,:T\t\r\n \u00A0\u202F" + LiteralsOf(locale.Dates().shortDate) +
                        LiteralsOf(locale.Dates().longDate) + LiteralsOf(locale.Times().picture)) {}

    std::optional<Fields> Scan() && {
        while (!m_rest.empty()) {
            if (!(IsDigit(m_rest.front()) ? TakeNumber() : TakeWord())) return std::nullopt;
        }
        return std::move(m_fields);
    }

private:
    /// The name of a day, and punctuation, mean nothing.
    struct Word {
        std::size_t length = 0;
        WORD month = 0;
        Meridiem meridiem = Meridiem::None;
    };

    bool TakeNumber() {
        const std::size_t digits = std::min(m_rest.find_first_not_of(u"0123456789"), m_rest.size());
        // No field has more than four digits, so run-together forms such as "20240105" are
        // refused.
        if (digits > 4 || m_fields.numbers.size() == kMostNumbers) return false;
        const auto value = static_cast<WORD>(AsLong(m_rest));
        // Blanks go before the follower is noted, so "10 :30" still marks 10 as an hour.
        m_rest = TrimLeft(m_rest.substr(digits));
        m_fields.numbers.push_back({value, digits > 2 || value > 31, digits <= 2, m_rest.empty() ? u'\0' : m_rest[0]});
        return true;
    }

    // Tries the names of the locale, then the invariant ones. Only a strictly longer name replaces
    // the best so far, so in a tie the first one tried wins.
    Word LongestName() const {
        Word longest;
        const auto consider = [&](const String& name, WORD month, Meridiem meridiem) {
            if (name.size() <= longest.length || !StartsWithNoCase(m_rest, name)) return;
            // A name must not run on into another letter: "Mar" is not found in "Marble".
            const bool goesOn = name.size() < m_rest.size() && IsAsciiLetter(m_rest[name.size()]);
            if (!goesOn) longest = {name.size(), month, meridiem};
        };
        for (const Locale* locale : m_locales) {
            const DateTexts& texts = locale->Dates();
            for (const auto* names : {&texts.monthNames, &texts.genitiveMonthNames, &texts.abbreviatedMonthNames,
                                      &texts.abbreviatedGenitiveMonthNames}) {
                for (WORD month = 1; const String& name : *names) consider(name, month++, Meridiem::None);
            }
            consider(locale->Times().am, 0, Meridiem::Am);
            consider(locale->Times().pm, 0, Meridiem::Pm);
            // These come last, to lose a tie: in Arabic, one letter is both the era and PM.
            for (const auto* names : {&texts.dayNames, &texts.abbreviatedDayNames, &texts.eraNames}) {
                for (const String& name : *names) consider(name, 0, Meridiem::None);
            }
        }
        return longest;
    }

    bool TakeWord() {
        const Word word = LongestName();
        // Without a name, a single character of punctuation is skipped. Literals of the locale's
        // pictures are accepted character by character, in any place and order.
        if (word.length == 0 && m_punctuation.find(m_rest.front()) == String::npos) return false;
        // A second month name makes the text ambiguous and ends the scan; the same holds for a
        // second AM or PM below.
        if (word.month != 0 && std::exchange(m_fields.namedMonth, word.month) != 0) return false;
        if (word.meridiem != Meridiem::None && std::exchange(m_fields.meridiem, word.meridiem) != Meridiem::None)
            return false;
        m_rest.remove_prefix(std::max<std::size_t>(word.length, 1));
        return true;
    }

    StringView m_rest;
    std::array<const Locale*, 2> m_locales;
    String m_punctuation;
    Fields m_fields;
};

/// The index of the number that is the hour, or the count of the numbers when there is no time.
std::size_t FindHour(const Fields& fields, const TimeTexts& texts) {
    const std::vector<Field>& numbers = fields.numbers;
    if (const auto hour = std::ranges::find(numbers, u':', &Field::follower); hour != numbers.end())
        return hour - numbers.begin();
    // Without a colon, numbers beyond a full date are the time. A named month takes the place of
    // one number, so the date then has two.
    if (const std::size_t inDate = fields.namedMonth != 0 ? 2 : 3; numbers.size() > inDate) return inDate;

    // Where hours are marked otherwise, often by the point that dates use too, a date is told by its long year.
    const String marks = LiteralsOf(texts.picture);
    // With a time picture such as "HH.mm", "10.30" is a time, but "31.12" is a date because 31 is
    // no hour.
    const bool marked = numbers.size() > 1 && marks.find(numbers.front().follower) != String::npos;
    if (marked && fields.namedMonth == 0 && numbers.front().value < 24 && std::ranges::all_of(numbers, &Field::isShort))
        return 0;
    return numbers.size() - (fields.meridiem != Meridiem::None ? 1 : 0);
}

bool ReadTime(std::span<const Field> numbers, Meridiem meridiem, SYSTEMTIME& time) {
    if (numbers.size() > 3) return false;
    // The last number of "10:30-05" or "10:30.5" is no second.
    if (numbers.size() == 3 && numbers[0].follower == u':' && numbers[1].follower != u':') return false;
    // Missing parts count as 0, so "5 PM" is 17:00:00 and a text without a time is midnight.
    const auto at = [&](std::size_t index) { return index < numbers.size() ? numbers[index].value : WORD{0}; };
    time.wHour = at(0);
    time.wMinute = at(1);
    time.wSecond = at(2);
    // 12 AM is hour 0 and 12 PM stays 12. An hour already above 12 is kept, so "17:00 PM" is still
    // 17:00.
    if (meridiem == Meridiem::Am && time.wHour == 12) time.wHour = 0;
    if (meridiem == Meridiem::Pm && time.wHour < 12) time.wHour += 12;
    return true;
}

// Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950. A longer one is taken as
// written.
WORD FullYear(const Field& year) { return year.value + (!year.isShort ? 0 : year.value < 50 ? 2000 : 1900); }

WORD ThisYear() { return ToSystemTime(std::chrono::floor<std::chrono::milliseconds>(Now())).wYear; }

bool ReadDate(std::span<const Field> numbers, WORD namedMonth, StringView picture, SYSTEMTIME& time) {
    const std::size_t parts = numbers.size() + (namedMonth != 0 ? 1 : 0);
    // No parts at all is fine, as the text then holds only a time. One part alone is no date. From
    // here on `numbers` has at least one element, since a named month accounts for only one of the
    // two or three parts.
    if (parts < 2 || parts > 3) return parts == 0;

    const bool hasYear = parts == 3 || numbers.front().isYear || numbers.back().isYear;
    const bool yearLeads = picture.find(u'y') < picture.find(u'M');
    // An evident year decides by its place; otherwise the picture does. With "yyyy/MM/dd",
    // "24/05/03" starts with the year, but "05/03/2024" ends with it.
    const bool yearFirst = numbers.front().isYear || (yearLeads && !numbers.back().isYear);
    time.wYear = hasYear ? FullYear(yearFirst ? numbers.front() : numbers.back()) : ThisYear();
    if (hasYear) numbers = yearFirst ? numbers.subspan(1) : numbers.first(numbers.size() - 1);

    if (namedMonth != 0) {
        time.wMonth = namedMonth;
        // "March 2024" has no number left once the year is taken, and means the first of the
        // month.
        time.wDay = numbers.empty() ? 1 : numbers.front().value;
        return true;
    }
    time.wMonth = numbers.front().value;
    time.wDay = numbers.size() == 2 ? numbers.back().value : 1;
    if (numbers.size() == 1) return true;
    // A leading year in a locale that writes it last is followed by month and day, so "2024-05-03"
    // is 3 May even where the picture is "dd/MM/yyyy".
    const bool dayLeads = picture.find(u'd') < picture.find(u'M') && (!yearFirst || yearLeads);
    if (dayLeads) std::swap(time.wMonth, time.wDay);
    // With "dd/MM/yyyy", "3/25/2024" first gives month 25 and is swapped back to 25 March. After a
    // leading year the order is fixed, and month 25 is left to fail in SystemTimeToVariantTime.
    if (time.wMonth > 12 && !(hasYear && yearFirst)) std::swap(time.wMonth, time.wDay);
    return true;
}

}  // namespace

std::optional<String> DateToText(DATE date, const Locale& locale) {
    SYSTEMTIME time;
    if (!VariantTimeToSystemTime(date, &time)) return std::nullopt;
    // This test comes before the one for midnight, so date 0.0 gives the text of a midnight time
    // and not that of the day.
    if (time.wYear == kDayZero.wYear && time.wMonth == kDayZero.wMonth && time.wDay == kDayZero.wDay)
        return FormatTime(locale, time);
    if (time.wHour == 0 && time.wMinute == 0 && time.wSecond == 0) return FormatShortDate(locale, time);
    return FormatShortDate(locale, time) + u' ' + FormatTime(locale, time);
}

std::optional<DATE> DateFromText(StringView text, const Locale& locale) {
    const auto fields = Scanner(text, locale).Scan();
    if (!fields || fields->numbers.empty()) return std::nullopt;
    const std::span numbers = fields->numbers;
    const std::size_t hour = FindHour(*fields, locale.Times());

    // ReadDate leaves this day in place when there are no date numbers, and ReadTime sets only the
    // clock fields.
    SYSTEMTIME time = kDayZero;
    DATE date = 0;
    const bool read = ReadDate(numbers.first(hour), fields->namedMonth, locale.Dates().shortDate, time) &&
                      ReadTime(numbers.subspan(hour), fields->meridiem, time) && SystemTimeToVariantTime(&time, &date);
    return read ? std::optional(date) : std::nullopt;
}

}  // namespace vemo
