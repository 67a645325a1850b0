#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <memory>

#include "calendars/calendar.h"
#include "harness/harness.h"
#include "vemo/calendars.h"

namespace vemo::bench {
namespace {

using namespace DateTimeSupport;

constexpr DATE kDayOf1970 = 25'569;
constexpr double kMillisecondsPerDay = 86'400'000;

/// Calls `use` with days since 1970 that are spread over seventy years, each at another time of day.
template <class Use>
Side OverDays(int count, Use use) {
    return {[=] {
                for (int i = 0; i < count; ++i) use(i * 7919 % 25'000 + i % 1000 / 1000.0);
            },
            static_cast<double>(count)};
}

void Formatting(std::string_view name, BSTR pattern, const char16_t* icuPattern) {
    const auto format = Create<IDateFormat>(CLSID_DateFormat);
    Check(format->put_LocaleName(u"en-US"_bstr));
    Check(format->put_Calendar(CAL_GREGORIAN));
    Check(format->put_FormatString(pattern));
    const auto ours = Query<INumberFormat>(format);

    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat peer(icuPattern, icu::Locale::getUS(), status);
    peer.setTimeZone(*icu::TimeZone::getGMT());
    Check(U_SUCCESS(status) ? S_OK : E_FAIL);

    BString text;
    icu::UnicodeString peerText;
    Compare(name, OverDays(50'000, [&](double days) { Check(ours->ValueToString(kDayOf1970 + days, text.put())); }),
            "ICU", OverDays(50'000, [&](double days) { peer.format(days * kMillisecondsPerDay, peerText.remove()); }),
            SpeedAtLeast(3));
}

/// No interface offers a calendar's fields, so this calls the classes themselves.
void Splitting(const std::string& name, CALID id, const std::string& icuType, int count = 20'000) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(("en@calendar=" + icuType).c_str());
    const std::unique_ptr<icu::Calendar> peer(icu::Calendar::createInstance(*icu::TimeZone::getGMT(), locale, status));
    if (id == CAL_JULIAN) static_cast<icu::GregorianCalendar&>(*peer).setGregorianChange(1e17, status);
    Check(U_SUCCESS(status) ? S_OK : E_FAIL);

    const ICalendar& calendar = GetCalendarForId(id);
    const auto ours = [&](double days) {
        DoNotOptimize(calendar.GetDate(DateToTicks(1970, 1, 1) + static_cast<LONGLONG>(days * kTicksPerDay)));
    };
    const auto theirs = [&](double days) {
        peer->setTime(days * kMillisecondsPerDay, status);
        for (const auto field : {UCAL_YEAR, UCAL_MONTH, UCAL_DATE}) DoNotOptimize(peer->get(field, status));
    };
    Compare("ticks to date, " + name, OverDays(count, ours), "ICU", OverDays(count, theirs), SpeedAtLeast(1));
}

}  // namespace

void RunBenchmarks() {
    Formatting("ValueToString, numeric", u"yyyy-MM-dd HH:mm:ss"_bstr, u"yyyy-MM-dd HH:mm:ss");
    Formatting("ValueToString, long", u"dddd, MMMM d, yyyy h:mm:ss tt"_bstr, u"EEEE, MMMM d, y h:mm:ss a");
    Splitting("Gregorian", CAL_GREGORIAN, "gregorian");
    Splitting("Julian", CAL_JULIAN, "gregorian");
    Splitting("Japanese", CAL_JAPAN, "japanese");
    Splitting("Taiwan", CAL_TAIWAN, "roc");
    Splitting("Thai Buddhist", CAL_THAI, "buddhist");
    Splitting("Hebrew", CAL_HEBREW, "hebrew");
    Splitting("Hijri", CAL_HIJRI, "islamic-tbla");
    Splitting("Um al-Qura", CAL_UMALQURA, "islamic-umalqura");
    Splitting("Persian", CAL_PERSIAN, "persian");
    Splitting("Chinese lunisolar", CAL_CHINESE_LUNISOLAR, "chinese", 1'000);
    Splitting("Korean lunisolar", CAL_KOREAN_LUNISOLAR, "dangi", 1'000);
}

}  // namespace vemo::bench
