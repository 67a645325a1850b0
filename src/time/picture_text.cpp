#include "time/picture_text.h"

#include "platform/nls/picture.h"
#include "platform/nls/product_locale.h"
#include "time/fixed_forms.h"

namespace vemo {
namespace {

constexpr std::size_t npos = StringView::npos;
constexpr StringView kAfterChrist = u"A.D.";
constexpr StringView kBeforeChrist = u"B.C.";

const Locale& LocaleOrProduct(LCID id) {
    const Locale* locale = Locale::Find(id);
    return locale ? *locale : VEMOLocale::Product();
}

bool StandsForLocale(StringView text) noexcept { return text.empty() || EqualsNoCase(text, u"locale"); }

String WithoutSeconds(const TimeTexts& times) {
    String picture = times.picture;
    for (const String& seconds : {times.separator + u"ss", times.separator + u"s"}) {
        if (const std::size_t at = FindNoCase(picture, seconds); at != npos) return picture.erase(at, seconds.size());
    }
    return picture;
}

String LocalePicture(const Locale& locale, LocaleTimeStringFormat format) {
    switch (format) {
        case vemoLocaleLongDate: return locale.Dates().longDate;
        case vemoLocaleShortDate: return locale.Dates().shortDate;
        case vemoLocaleLongTime: return locale.Times().picture;
        case vemoLocaleShortTime: return WithoutSeconds(locale.Times());
        default: return locale.Dates().shortDate + u' ' + locale.Times().picture;
    }
}

/// Takes a quoted part off the start of a picture. Its first character counts even when that is a quote.
StringView TakeQuoted(StringView& picture) noexcept {
    const std::size_t close = std::min(picture.find(u'\'', 2), picture.size());
    const StringView quoted = picture.substr(1, close - 1);
    picture = TextFrom(picture, close + 1);
    return quoted;
}

/// A single letter stands for the first character of a mark.
StringView Shortened(StringView mark, std::size_t run) noexcept { return run == 1 ? mark.substr(0, 1) : mark; }

StringView NameAt(const std::vector<String>& names, std::size_t index) noexcept {
    return index < names.size() ? StringView(names[index]) : StringView();
}

enum class Count { DayOfWeek, DayOfYear, WeekOfMonth, WeekOfYear };

/// A capital counts from 1 and a small letter from 0; the letter is repeated for a wider number.
struct Extension {
    StringView token;
    Count count;
    std::size_t width = 1;
    int firstDayOfWeek = 0;
};

constexpr Extension kExtensions[] = {
    {u"#dw", Count::DayOfWeek},          {u"#Dw", Count::DayOfWeek},          {u"#dy", Count::DayOfYear},
    {u"#Dy", Count::DayOfYear},          {u"#ddy", Count::DayOfYear, 2},      {u"#DDy", Count::DayOfYear, 2},
    {u"#dddy", Count::DayOfYear, 3},     {u"#DDDy", Count::DayOfYear, 3},     {u"#w1M", Count::WeekOfMonth, 1, 1},
    {u"#W1M", Count::WeekOfMonth, 1, 1}, {u"#w2M", Count::WeekOfMonth, 1, 2}, {u"#W2M", Count::WeekOfMonth, 1, 2},
    {u"#w1y", Count::WeekOfYear, 1, 1},  {u"#W1y", Count::WeekOfYear, 1, 1},  {u"#ww1y", Count::WeekOfYear, 2, 1},
    {u"#WW1y", Count::WeekOfYear, 2, 1}, {u"#w2y", Count::WeekOfYear, 1, 2},  {u"#W2y", Count::WeekOfYear, 1, 2},
    {u"#ww2y", Count::WeekOfYear, 2, 2}, {u"#WW2y", Count::WeekOfYear, 2, 2},
};

class PictureWriter {
public:
    PictureWriter(const TimePicture& picture, const _WKSDateTime& time, int weekday) noexcept
        : m_picture(picture), m_time(time), m_weekday(weekday) {}

    String Write() && {
        for (StringView rest = m_picture.letters; !rest.empty();) {
            if (rest[0] == u'\'') {
                m_text += TakeQuoted(rest);
            } else if (rest[0] == u'#') {
                rest.remove_prefix(AddExtension(rest));
            } else {
                const std::size_t run = CountRepeatedChar(rest, 0, rest[0]);
                AddRun(rest[0], run);
                rest.remove_prefix(run);
            }
        }
        return std::move(m_text);
    }

private:
    void AddNumber(int value, std::size_t width) { m_text += ShortText().AddNumber(value, width).view(); }

    void AddRun(char16_t letter, std::size_t run) {
        const DateTexts& dates = m_picture.locale.Dates();
        const std::size_t width = std::min<std::size_t>(run, 2);
        switch (letter) {
            case u'y':
                return run > 3 ? AddNumber(m_time.year, 4) : AddNumber(m_time.year % (run == 3 ? 1000 : 100), run);
            case u'M':
                if (run <= 2) return AddNumber(m_time.month, run);
                m_text += NameAt(dates.MonthNames(run == 3, false), m_time.month - 1);
                break;
            case u'd':
                if (run <= 2) return AddNumber(m_time.day, run);
                m_text += NameAt(run == 3 ? dates.abbreviatedDayNames : dates.dayNames, (m_weekday + 6) % 7);
                break;
            case u'H': return AddNumber(m_time.hour, width);
            case u'h': return AddNumber((m_time.hour + 11) % 12 + 1, width);
            case u'm': return AddNumber(m_time.minute, width);
            case u's': return AddNumber(m_time.second, width);
            case u't': m_text += Shortened(m_time.hour < 12 ? m_picture.am : m_picture.pm, run); break;
            case u'g': m_text += Shortened(m_time.year < 0 ? kBeforeChrist : kAfterChrist, run); break;
            default: m_text.append(run, letter);
        }
    }

    /// Answers the length of the token.
    std::size_t AddExtension(StringView rest) {
        for (const Extension& extension : kExtensions) {
            if (!rest.starts_with(extension.token)) continue;
            const bool fromZero = ToLower(rest[1]) == rest[1];
            AddNumber(CountOf(extension) - (fromZero ? 1 : 0), extension.width);
            return extension.token.size();
        }
        m_text += u'#';
        return 1;
    }

    int CountOf(const Extension& extension) const noexcept {
        switch (extension.count) {
            case Count::DayOfWeek: return m_weekday;
            case Count::DayOfYear: return DayOfYear(m_time);
            case Count::WeekOfMonth: return WeekOfMonth(m_time, extension.firstDayOfWeek);
            default: return WeekOfYear(m_time, extension.firstDayOfWeek);
        }
    }

    const TimePicture& m_picture;
    const _WKSDateTime& m_time;
    int m_weekday;
    String m_text;
};

class PictureReader {
public:
    PictureReader(const TimePicture& picture, StringView text) noexcept : m_picture(picture), m_rest(text) {}

    LooseFields Read() && {
        for (StringView letters = m_picture.letters; !letters.empty() && !m_rest.empty();) {
            if (letters[0] == u'\'') {
                Skip(TakeQuoted(letters).size());
            } else {
                const std::size_t run = CountRepeatedChar(letters, 0, letters[0]);
                TakeRun(letters[0], run);
                letters.remove_prefix(run);
            }
        }
        if (m_beforeChrist) m_fields.year = -std::abs(m_fields.year);
        if (!m_hourOf24 && m_half == Half::Second && m_fields.hour < 12) m_fields.hour += 12;
        if (!m_hourOf24 && m_half == Half::First && m_fields.hour == 12) m_fields.hour = 0;
        return m_fields;
    }

private:
    /// Which of two marks the text has.
    enum class Half { Neither, First, Second };

    void Skip(std::size_t count) noexcept { m_rest = TextFrom(m_rest, count); }

    void TakeRun(char16_t letter, std::size_t run) {
        const DateTexts& dates = m_picture.locale.Dates();
        switch (letter) {
            case u'y': m_fields.year = TakeYear(run); break;
            case u'M': m_fields.month = run <= 2 ? TakeNumber() : TakeName(dates.MonthNames(run == 3, false)); break;
            case u'd':
                if (run <= 2)
                    m_fields.day = TakeNumber();
                else
                    TakeName(run == 3 ? dates.abbreviatedDayNames : dates.dayNames);
                break;
            case u'H':
            case u'h':
                m_fields.hour = TakeNumber();
                m_hourOf24 = letter == u'H';
                break;
            case u'm': m_fields.minute = TakeNumber(); break;
            case u's': return TakeSeconds(run);
            case u't': m_half = TakeMark(m_picture.am, m_picture.pm, run); break;
            case u'g': m_beforeChrist = TakeMark(kAfterChrist, kBeforeChrist, run) == Half::Second; break;
            default: Skip(run);
        }
    }

    LONG TakeNumber() noexcept {
        const LONG number = AsLong(m_rest.substr(0, 2));
        Skip(m_rest.size() > 1 && IsDigit(m_rest[1]) ? 2 : 1);
        return number;
    }

    /// A second run is the fraction.
    void TakeSeconds(std::size_t run) noexcept {
        if (!std::exchange(m_hasSeconds, true)) {
            m_fields.second = TakeNumber();
            return;
        }
        const StringView digits = LeadingDigits(m_rest.substr(0, run));
        m_fields.nanosecond = FractionToNanoseconds(digits);
        Skip(digits.size());
    }

    LONG TakeYear(std::size_t run) noexcept {
        const bool negative = m_rest.starts_with(u'-');
        Skip(negative ? 1 : 0);
        const std::size_t length =
            1 + LeadingDigits(TextFrom(m_rest, 1).substr(0, std::max<std::size_t>(run, 2) - 1)).size();
        LONG year = std::clamp(AsLong(m_rest.substr(0, length)), 0, 9999);
        Skip(length);
        if (run <= 2 && year < 100) year += year < 50 ? 2000 : 1900;
        return negative ? -year : year;
    }

    /// The number, from 1, of the name that comes first; of the longest where one begins another. -1 for none.
    int TakeName(const std::vector<String>& names) noexcept {
        int number = -1;
        std::size_t start = npos;
        std::size_t length = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::size_t at = FindNoCase(m_rest, names[i]);
            if (at == npos || at > start || (at == start && names[i].size() <= length)) continue;
            number = static_cast<int>(i) + 1;
            start = at;
            length = names[i].size();
        }
        if (start != npos) Skip(start + length);
        return number;
    }

    Half TakeMark(StringView first, StringView second, std::size_t run) noexcept {
        for (const auto& [mark, half] :
             {std::pair{Shortened(first, run), Half::First}, {Shortened(second, run), Half::Second}}) {
            const std::size_t at = mark.empty() ? npos : FindNoCase(m_rest, mark);
            if (at == npos) continue;
            Skip(at + mark.size());
            return half;
        }
        return Half::Neither;
    }

    const TimePicture& m_picture;
    StringView m_rest;
    LooseFields m_fields;
    Half m_half = Half::Neither;
    bool m_hourOf24 = false;
    bool m_hasSeconds = false;
    bool m_beforeChrist = false;
};

}  // namespace

TimePicture::TimePicture(StringView picture, LCID id, StringView amText, StringView pmText)
    : locale(LocaleOrProduct(id)),
      letters(StandsForLocale(picture) ? LocalePicture(locale, vemoLocaleDateAndTime) : String(picture)),
      am(StandsForLocale(amText) ? locale.Times().am : amText),
      pm(StandsForLocale(pmText) ? locale.Times().pm : pmText) {}

TimePicture::TimePicture(LocaleTimeStringFormat format)
    : locale(VEMOLocale::Product()),
      letters(LocalePicture(locale, format)),
      am(locale.Times().am),
      pm(locale.Times().pm) {}

String TimePicture::Write(const _WKSDateTime& time, int weekday) const {
    return PictureWriter(*this, time, weekday).Write();
}

LooseFields TimePicture::Read(StringView text) const { return PictureReader(*this, text).Read(); }

}  // namespace vemo
