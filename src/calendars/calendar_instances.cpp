#include "calendars/era_calendars.h"
#include "calendars/gregorian_calendar.h"
#include "calendars/hebrew_calendar.h"
#include "calendars/hijri_calendar.h"
#include "calendars/julian_calendar.h"
#include "calendars/lunisolar_calendars.h"
#include "calendars/persian_calendar.h"
#include "calendars/um_al_qura_calendar.h"

namespace vemo::DateTimeSupport {
namespace {

template <class Calendar>
const ICalendar& Instance() {
    static const Calendar calendar;
    return calendar;
}

}  // namespace

const ICalendar& GetCalendarForId(CALID id) {
    switch (id) {
        case CAL_JAPAN: return Instance<JapaneseCalendar>();
        case CAL_TAIWAN: return Instance<TaiwanCalendar>();
        case CAL_KOREA: return Instance<KoreanCalendar>();
        case CAL_HIJRI: return Instance<HijriCalendar>();
        case CAL_THAI: return Instance<ThaiBuddhistCalendar>();
        case CAL_HEBREW: return Instance<HebrewCalendar>();
        case CAL_JULIAN: return Instance<JulianCalendar>();
        case CAL_JAPANESE_LUNISOLAR: return Instance<JapaneseLunisolarCalendar>();
        case CAL_CHINESE_LUNISOLAR: return Instance<ChineseLunisolarCalendar>();
        case CAL_KOREAN_LUNISOLAR: return Instance<KoreanLunisolarCalendar>();
        case CAL_TAIWAN_LUNISOLAR: return Instance<TaiwanLunisolarCalendar>();
        case CAL_PERSIAN: return Instance<PersianCalendar>();
        case CAL_UMALQURA: return Instance<UmAlQuraCalendar>();
        default: return Instance<GregorianCalendar>();
    }
}

}  // namespace vemo::DateTimeSupport
