/*
 * Formats one date, 20 March 2024, as a long date in three pairs of locale and calendar. A single
 * format object is reused, so both settings are replaced before each conversion.
 */
#include "vemo/calendars.h"

#include "tour.h"

namespace tour {
namespace {

void ShowCalendars() {
    const auto format = Create<IDateFormat>(CLSID_DateFormat);
    DATE equinox = 0;
    Check(format->DateFromComponents(2024, 3, 20, 0, 0, 0, 0, &equinox));
    Check(format->put_FormatString(u"D"_bstr));

    // One day, as the long date of several locales and calendars.
    const auto show = [&](std::string_view label, BSTR locale, LONG calendar) {
        Check(format->put_LocaleName(locale));
        Check(format->put_Calendar(calendar));
        BString text;
        // A DATE is a double counting days, so the general number interface can format it.
        Check(Query<INumberFormat>(format)->ValueToString(equinox, text.put()));
        Show(label, text.view());
    };
    show("in German", u"de-DE"_bstr, 1);
    show("in Japanese eras", u"ja-JP"_bstr, 3);
    show("in the Persian calendar", u"en-US"_bstr, 22);
}

const Chapter kChapter{9, "Dates and calendars", ShowCalendars};

}  // namespace
}  // namespace tour
