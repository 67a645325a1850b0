#include "calendars/date_time_culture.h"

#include "calendars/registry_text.h"
#include "hubkit/installation.h"

namespace vemo::DateTimeSupport {
namespace {

// The same in every locale: hosts parse month-day texts back with this one pattern.
constexpr StringView kMonthDayPattern = u"M/d";

String WithMilliseconds(String timePattern) {
    const std::size_t seconds = timePattern.find(u"ss");
    if (seconds != String::npos) timePattern.insert(seconds + 2, u".fff");
    return timePattern;
}

bool IsUsers(const Locale& locale, CALID calendar) {
    const Locale& user = Locale::User();
    return locale.Name() == user.Name() && calendar == user.DefaultCalendar();
}

}  // namespace

DateTimeCulture::DateTimeCulture(String localeName, CALID calendarId)
    : m_localeName(std::move(localeName)), m_calendarId(calendarId), m_calendar(&GetCalendarForId(calendarId)) {
    if (const Locale* locale = Locale::Find(m_localeName)) {
        const CALID namedCalendar = locale->Dates(calendarId) ? calendarId : CAL_GREGORIAN;
        m_dates = locale->Dates(namedCalendar);
        m_times = &locale->Times();
        m_shortDate = m_dates->shortDate;
        m_longDate = m_dates->longDate;
        m_yearMonth = m_dates->yearMonth;
        m_longTime = m_times->picture;
        if (IsUsers(*locale, namedCalendar)) TakeUserPatterns();
    }
    m_fullShort = m_longDate + u' ' + m_shortTime;
    m_fullLong = m_longDate + u' ' + m_longTime;
    m_generalShort = m_shortDate + u' ' + m_shortTime;
    m_generalLong = m_shortDate + u' ' + m_longTime;
    // The milliseconds go into the locale's own pattern, never into the user's.
    m_withMs = m_shortDate + u' ' + (m_times ? WithMilliseconds(m_times->picture) : String());
}

DateTimeCulture DateTimeCulture::OfUser() {
    const Locale& user = Locale::User();
    return {user.Name(), user.DefaultCalendar()};
}

void DateTimeCulture::TakeUserPatterns() {
    const RegKey key = OpenVersionedRegKey(HKEY_CURRENT_USER, kInternationalKey);
    const auto take = [&](StringView valueName, String& pattern) {
        if (String own = ReadRegistryValueString(key, valueName); !own.empty()) pattern = std::move(own);
    };
    take(u"sShortDate", m_shortDate);
    take(u"sLongDate", m_longDate);
    take(u"sYearMonth", m_yearMonth);
    take(u"sShortTime", m_shortTime);
    take(u"sTimeFormat", m_longTime);
}

StringView DateTimeCulture::GetStandardPattern(char16_t letter) const noexcept {
    switch (letter) {
        case u'd': return m_shortDate;
        case u'D': return m_longDate;
        case u't': return m_shortTime;
        case u'T': return m_longTime;
        case u'f': return m_fullShort;
        case u'F': return m_fullLong;
        case u'g': return m_generalShort;
        case u'G': return m_generalLong;
        case u'y':
        case u'Y': return m_yearMonth;
        case u'm':
        case u'M': return kMonthDayPattern;
        default: return {};
    }
}

}  // namespace vemo::DateTimeSupport
