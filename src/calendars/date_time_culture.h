#pragma once

#include "calendars/calendar.h"

namespace vemo::DateTimeSupport {

/// The names and patterns of one locale and one calendar, with the user's own patterns as they are when it is made.
class DateTimeCulture {
public:
    /// Any name and identifier will do: what is unknown has no names, and the default patterns.
    DateTimeCulture(String localeName, CALID calendarId);

    /// The user's locale with its own calendar.
    static DateTimeCulture OfUser();

    const String& LocaleName() const noexcept { return m_localeName; }
    CALID CalendarId() const noexcept { return m_calendarId; }
    const ICalendar& Calendar() const noexcept { return *m_calendar; }

    /// Both are null for an unknown locale. A calendar without names of its own has the Gregorian ones.
    const DateTexts* Dates() const noexcept { return m_dates; }
    const TimeTexts* Times() const noexcept { return m_times; }

    /// What a standard letter stands for; empty for any other character.
    StringView GetStandardPattern(char16_t letter) const noexcept;
    StringView GetGeneralLongPatternWithMs(bool showMs) const noexcept { return showMs ? m_withMs : m_generalLong; }

private:
    void TakeUserPatterns();

    String m_localeName;
    CALID m_calendarId;
    const ICalendar* m_calendar;
    const DateTexts* m_dates = nullptr;
    const TimeTexts* m_times = nullptr;

    String m_shortDate = u"M/d/yyyy";
    String m_longDate = u"dddd, MMMM d, yyyy";
    String m_yearMonth = u"M/yyyy";
    // Not the locale's: hosts that fit times in narrow columns rely on this one unless the user sets their own.
    String m_shortTime = u"h:mm tt";
    String m_longTime = u"h:mm:ss tt";
    String m_fullShort;
    String m_fullLong;
    String m_generalShort;
    String m_generalLong;
    String m_withMs;
};

}  // namespace vemo::DateTimeSupport
