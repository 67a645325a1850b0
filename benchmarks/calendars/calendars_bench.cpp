#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>

#include "calendars/calendar.h"
#include "harness/harness.h"
#include "harness/icu_status.h"
#include "vemo/calendars.h"

namespace vemo::bench {
namespace {

using namespace DateTimeSupport;
namespace chrono = std::chrono;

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

void Formatting(const std::string& name, BSTR pattern, const char16_t* icuPattern,
                const char* strftimePattern = nullptr) {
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
    const Side side = OverDays(50'000, [&](double days) { Check(ours->ValueToString(kDayOf1970 + days, text.put())); });
    // To the millisecond, as ours. This call takes no status, so the texts are compared instead.
    const auto icuText = [&](double days) { peer.format(std::round(days * kMillisecondsPerDay), peerText.remove()); };
    Compare(name, side, "ICU", OverDays(50'000, icuText), SpeedAtLeast(3));
    bool icuAgrees = true;
    OverDays(1000, [&](double days) {
        Check(ours->ValueToString(kDayOf1970 + days, text.put()));
        icuText(days);
        icuAgrees = icuAgrees && text.view() == StringView(peerText.getBuffer(), peerText.length());
    }).work();
    if (!icuAgrees) ReportFailure(name + ", ICU", "the two sides disagree");
    if (!strftimePattern) return;

    // The C library's fastest way to the same text: the fields of a UTC time, then the pattern.
    char peerBuffer[64];
    const auto seconds = [](double days) {
        return static_cast<std::time_t>(std::llround(days * kMillisecondsPerDay) / 1000);
    };
    const auto theirs = [&](double days) {
        const std::time_t moment = seconds(days);
        std::tm fields;
        gmtime_r(&moment, &fields);
        DoNotOptimize(std::strftime(peerBuffer, sizeof peerBuffer, strftimePattern, &fields));
    };
    Compare(name, side, "strftime", OverDays(50'000, theirs), SpeedAtLeast(1));
    bool agree = true;
    OverDays(1000, [&](double days) {
        Check(ours->ValueToString(kDayOf1970 + days, text.put()));
        theirs(days);
        agree = agree && ToUtf8(text.view()) == peerBuffer;
    }).work();
    if (!agree) ReportFailure(name + ", strftime", "the two sides disagree");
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
    Side peerSide = OverDays(count, theirs);
    peerSide.fault = IcuFault(status);
    Compare("ticks to date, " + name, OverDays(count, ours), "ICU", peerSide, SpeedAtLeast(1));
}

CalendarDate ChronoDate(double days) {
    const chrono::sys_time<chrono::milliseconds> moment(
        chrono::milliseconds(static_cast<LONGLONG>(days * kMillisecondsPerDay)));
    const auto day = chrono::floor<chrono::days>(moment);
    const chrono::year_month_day date(day);
    const auto dayOfYear = day - chrono::sys_days(date.year() / chrono::January / 1);
    return {int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())), int(dayOfYear.count()) + 1};
}

/// The same split of ours against the standard library's, with the day of the year that both give.
void SplittingGregorian() {
    const ICalendar& calendar = GetCalendarForId(CAL_GREGORIAN);
    const auto split = [&](double days) {
        return calendar.GetDate(DateToTicks(1970, 1, 1) + static_cast<LONGLONG>(days * kTicksPerDay));
    };
    Compare("ticks to date, Gregorian", OverDays(200'000, [&](double days) { DoNotOptimize(split(days)); }),
            "std::chrono", OverDays(200'000, [](double days) { DoNotOptimize(ChronoDate(days)); }), SpeedAtLeast(1));
    bool agree = true;
    OverDays(200'000, [&](double days) {
        const CalendarDate ours = split(days);
        const CalendarDate theirs = ChronoDate(days);
        agree = agree && ours.year == theirs.year && ours.month == theirs.month && ours.day == theirs.day &&
                ours.dayOfYear == theirs.dayOfYear;
    }).work();
    if (!agree) ReportFailure("ticks to date, Gregorian", "the two sides disagree");
}

/// Dates and times of day as a caller gives them, over seventy years.
void Joining() {
    std::vector<DateTimeParts> parts;
    for (int i = 0; i < 100'000; ++i) {
        const CalendarDate date = ChronoDate(i * 7919 % 25'000);
        parts.push_back({date.year, date.month, date.day, i % 24, i % 60, i * 7 % 60, i % 1000});
    }
    // A few that are no date or no time.
    for (std::size_t i = 0; i < parts.size(); i += 101) {
        parts[i].month = 2;
        parts[i].day = 30;
    }
    for (std::size_t i = 50; i < parts.size(); i += 103) parts[i].hour = 24;
    const ICalendar& calendar = GetCalendarForId(CAL_GREGORIAN);
    std::vector<LONGLONG> ourTicks(parts.size());
    std::vector<LONGLONG> peerTicks(parts.size());
    const auto ours = [&] {
        for (std::size_t i = 0; i < parts.size(); ++i) ourTicks[i] = calendar.ToDateTime(parts[i]).Ticks;
    };
    // The same contract with the standard library: an invalid date or time counts as none, the milliseconds always.
    const auto theirs = [&] {
        constexpr auto kDaysTo1970 =
            chrono::sys_days(chrono::year(1970) / 1 / 1) - chrono::sys_days(chrono::year(1) / 1 / 1);
        using Ticks = chrono::duration<LONGLONG, std::ratio<1, 10'000'000>>;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const DateTimeParts& p = parts[i];
            const chrono::year_month_day date{chrono::year(p.year), chrono::month(p.month), chrono::day(p.day)};
            const chrono::days day =
                date.ok() ? chrono::sys_days(date).time_since_epoch() + kDaysTo1970 : chrono::days(0);
            const bool validTime =
                p.hour >= 0 && p.hour < 24 && p.minute >= 0 && p.minute < 60 && p.second >= 0 && p.second < 60;
            const chrono::seconds time =
                validTime ? chrono::hours(p.hour) + chrono::minutes(p.minute) + chrono::seconds(p.second)
                          : chrono::seconds(0);
            peerTicks[i] = std::max<LONGLONG>(Ticks(day + time + chrono::milliseconds(p.millisecond)).count(), 0);
        }
    };
    const auto count = static_cast<double>(parts.size());
    Compare("date to ticks, Gregorian", {ours, count}, "std::chrono", {theirs, count}, SpeedAtLeast(1));
    if (ourTicks != peerTicks) ReportFailure("date to ticks, Gregorian", "the two sides disagree");
}

}  // namespace

void RunBenchmarks() {
    Formatting("ValueToString, numeric", u"yyyy-MM-dd HH:mm:ss"_bstr, u"yyyy-MM-dd HH:mm:ss", "%Y-%m-%d %H:%M:%S");
    Formatting("ValueToString, long", u"dddd, MMMM d, yyyy h:mm:ss tt"_bstr, u"EEEE, MMMM d, y h:mm:ss a");
    Splitting("Gregorian", CAL_GREGORIAN, "gregorian");
    SplittingGregorian();
    Joining();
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
