// The calendars' own classes, which no interface offers: this program links them and never loads the library, so
// that one copy of them runs.
#include <dlfcn.h>
#include <unicode/gregocal.h>

#include <chrono>
#include <memory>

#include "../days.h"
#include "calendars/calendar.h"
#include "harness/icu_status.h"

namespace vemo::bench {
namespace {

using namespace DateTimeSupport;
namespace chrono = std::chrono;

/// No interface offers a calendar's fields, so this calls the classes themselves.
void Splitting(const std::string& name, CALID id, const std::string& icuType, int count = 20'000) {
    UErrorCode status = U_ZERO_ERROR;
    // The locale keyword selects the ICU calendar: "hebrew" gives the locale `en@calendar=hebrew`.
    const icu::Locale locale(("en@calendar=" + icuType).c_str());
    const std::unique_ptr<icu::Calendar> peer(icu::Calendar::createInstance(*icu::TimeZone::getGMT(), locale, status));
    // ICU's Gregorian calendar counts dates before its changeover as Julian. Moving the changeover
    // to 1e17 ms after 1970, some three million years ahead, keeps the whole sampled range Julian.
    if (id == CAL_JULIAN) static_cast<icu::GregorianCalendar&>(*peer).setGregorianChange(1e17, status);
    Check(U_SUCCESS(status) ? S_OK : E_FAIL);

    const ICalendar& calendar = GetCalendarForId(id);
    const auto ours = [&](double days) {
        DoNotOptimize(calendar.GetDate(DateToTicks(1970, 1, 1) + static_cast<LONGLONG>(days * kTicksPerDay)));
    };
    // ICU works out the fields on the first `get` after `setTime`, so without the reads the split
    // itself would not be timed. An error stays in `status` across the steps.
    const auto theirs = [&](double days) {
        peer->setTime(days * kMillisecondsPerDay, status);
        for (const auto field : {UCAL_YEAR, UCAL_MONTH, UCAL_DATE}) DoNotOptimize(peer->get(field, status));
    };
    Side peerSide = OverDays(count, theirs);
    // Compare asks for the fault after each run of this side, outside the timed span. A text that
    // is not empty ends the row as failed.
    peerSide.fault = IcuFault(status);
    Compare("ticks to date, " + name, OverDays(count, ours), "ICU", peerSide, SpeedAtLeast(1));
}

// Splits days since 1970 with std::chrono. For 1.5 days the moment is 129,600,000 ms, its floor is
// day 1, the date is 1970-01-02, and the day of the year is 1 + 1 = 2.
CalendarDate ChronoDate(double days) {
    const chrono::sys_time<chrono::milliseconds> moment(
        chrono::milliseconds(static_cast<LONGLONG>(days * kMillisecondsPerDay)));
    const auto day = chrono::floor<chrono::days>(moment);
    const chrono::year_month_day date(day);
    // The difference from January 1 counts from zero, hence the added 1 in the result.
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
    // The timed runs throw their results away, so the agreement of the two sides is tested in a
    // pass of its own, over the same days.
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
    // The product `i * 7919` stays below 800 million, so it fits an int. Whole days go to
    // ChronoDate because the time of day is set separately from the index.
    std::vector<DateTimeParts> parts;
    for (int i = 0; i < 100'000; ++i) {
        const CalendarDate date = ChronoDate(i * 7919 % 25'000);
        parts.push_back({date.year, date.month, date.day, i % 24, i % 60, i * 7 % 60, i % 1000});
    }
    // A few that are no date or no time.
    for (std::size_t i = 0; i < parts.size(); i += 101) {
        // February 30 exists in no year, so these entries are invalid whatever year they hold. The
        // strides 101 and 103 also meet, first at index 7878, which gives an entry with both a bad
        // date and a bad hour.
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
        // Ticks count from January 1 of year 1, while std::chrono counts from 1970. This constant
        // moves the origin, so day 0 is also what an invalid date yields.
        constexpr auto kDaysTo1970 =
            chrono::sys_days(chrono::year(1970) / 1 / 1) - chrono::sys_days(chrono::year(1) / 1 / 1);
        using Ticks = chrono::duration<LONGLONG, std::ratio<1, 10'000'000>>;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const DateTimeParts& p = parts[i];
            const chrono::year_month_day date{chrono::year(p.year), chrono::month(p.month), chrono::day(p.day)};
            // The test with `ok()` has to come first, because `sys_days` would turn February 30
            // into a day in early March. With the date invalid, 01:00:00.005 gives 36,000,000,000
            // + 50,000 ticks.
            const chrono::days day =
                date.ok() ? chrono::sys_days(date).time_since_epoch() + kDaysTo1970 : chrono::days(0);
            const bool validTime =
                p.hour >= 0 && p.hour < 24 && p.minute >= 0 && p.minute < 60 && p.second >= 0 && p.second < 60;
            const chrono::seconds time =
                validTime ? chrono::hours(p.hour) + chrono::minutes(p.minute) + chrono::seconds(p.second)
                          : chrono::seconds(0);
            // A moment before year 1 would be negative and becomes zero.
            peerTicks[i] = std::max<LONGLONG>(Ticks(day + time + chrono::milliseconds(p.millisecond)).count(), 0);
        }
    };
    const auto count = static_cast<double>(parts.size());
    Compare("date to ticks, Gregorian", {ours, count}, "std::chrono", {theirs, count}, SpeedAtLeast(1));
    // Both vectors still hold the last run here. If `BENCH_ROWS` leaves the row out, neither side
    // has run and both are all zeros, so they compare equal.
    if (ourTicks != peerTicks) ReportFailure("date to ticks, Gregorian", "the two sides disagree");
}

}  // namespace

void RunBenchmarks() {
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
    // The lunisolar rows take 1,000 steps a run, not 20,000, as ICU derives these calendars from
    // astronomical calculations. Times are divided by the step count, so the rows stay comparable.
    Splitting("Chinese lunisolar", CAL_CHINESE_LUNISOLAR, "chinese", 1'000);
    Splitting("Korean lunisolar", CAL_KOREAN_LUNISOLAR, "dangi", 1'000);
    // `RTLD_NOLOAD` loads nothing and gives a handle only if the library is already in the
    // process. Asking after the last row also catches a load that one of the rows caused.
    if (dlopen("libvemoSystem.so.1", RTLD_LAZY | RTLD_NOLOAD))
        ReportFailure("calendars", "the library has been loaded");
}

}  // namespace vemo::bench
