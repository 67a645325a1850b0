/*
 * Walks a picture run by run, a run being one character repeated, and replaces those outside
 * quotes with parts of the date or time. `FormatByPicture` drives this, `AppendField` writes the
 * date letters and passes the time letters to `AppendTimeField`. For a month's name
 * `IsNextToDayNumber` looks at the whole picture, because the form of the name depends on the days
 * around it.
 */
#include "platform/nls/picture.h"

namespace vemo {
namespace {

void AppendField(String& text, const Locale& locale, const SYSTEMTIME& time, StringView picture, std::size_t at,
                 std::size_t count) {
    switch (const char16_t letter = picture[at]) {
        // The year 2005 gives "5" for y, "05" for yy and "2005" for three or more.
        case u'y': return count > 2 ? AppendDigits(text, time.wYear, 4) : AppendDigits(text, time.wYear % 100, count);
        case u'M':
            if (count <= 2) return AppendDigits(text, time.wMonth, count);
            text += locale.Dates().MonthNames(count == 3, IsNextToDayNumber(picture, at)).at(time.wMonth - 1);
            return;
        case u'd':
            if (count <= 2) return AppendDigits(text, time.wDay, count);
            text += (count == 3 ? locale.Dates().abbreviatedDayNames : locale.Dates().dayNames).at(time.wDayOfWeek);
            return;
        case u'g': text += locale.Dates().eraNames.front(); return;
        case u'h':
        case u'H':
        case u'm':
        case u's':
        case u't': return AppendTimeField(text, locale.Times(), time, letter, count);
        default: text.append(count, letter);
    }
}

}  // namespace

String FormatByPicture(const Locale& locale, const SYSTEMTIME& time, StringView picture) {
    String text;
    bool quoted = false;
    for (std::size_t at = 0, count = 0; at < picture.size(); at += count) {
        // The count is at least 1 here, since `at` lies inside the picture, so the loop moves on.
        count = CountRepeatedChar(picture, at, picture[at]);
        if (picture[at] == u'\'') {
            // Each pair of quotes gives one quote, and an odd one left over opens or closes quoted
            // text: three in a row do both.
            text.append(count / 2, u'\'');
            quoted ^= count % 2 != 0;
        } else if (quoted) {
            text.append(count, picture[at]);
        } else {
            AppendField(text, locale, time, picture, at, count);
        }
    }
    return text;
}

bool IsNextToDayNumber(StringView picture, std::size_t start) noexcept {
    if (const std::size_t last = picture.rfind(u'd', start); last != StringView::npos) {
        // The part ends with the nearest d on the left. Three or more make a day's name, and then
        // the right side decides.
        if (!picture.substr(0, last + 1).ends_with(u"ddd")) return true;
    }
    const std::size_t next = picture.find(u'd', start);
    return next != StringView::npos && !picture.substr(next).starts_with(u"ddd");
}

void AppendTimeField(String& text, const TimeTexts& texts, const SYSTEMTIME& time, char16_t letter, std::size_t count) {
    if (const auto number = TimeFieldNumber(time, letter)) return AppendDigits(text, *number, TimeFieldWidth(count));
    text.append(time.wHour < 12 ? texts.am : texts.pm, 0, count == 1 ? 1 : String::npos);
}

}  // namespace vemo
