/*
 * Times zone work against ICU and cctz: starting up, projecting from and to UTC in Berlin, and
 * writing and reading XML times. Starting comes first because it measures in forked children,
 * which would inherit whatever the other benchmarks had cached in this process. The projecting and
 * formatting benchmarks give both sides the same days since 1970, and add kDayOf1970 to turn them
 * into OLE dates for our side. ProjectingToUtc also keeps the results of both sides and compares
 * them after the timing.
 */
#include <cctz/time_zone.h>
#include <sys/wait.h>
#include <unicode/locid.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <thread>

#include "harness/harness.h"
#include "harness/icu_status.h"
#include "vemo/time.h"

namespace vemo::bench {
namespace {

using namespace std::chrono;

// A DATE counts days from 30 December 1899, with the time of day as the fraction; 1 January 1970
// is day 25,569.
constexpr DATE kDayOf1970 = 25'569;
constexpr double kMillisecondsPerDay = 86'400'000;

/// Calls `use` with days since 1970 that are spread over seventy years, each at another time of day.
template <class Use>
Side OverDays(Use use) {
    constexpr int kCount = 50'000;
    return {[=] {
                // For i = 4 this gives 31,676 % 25,000 + 0.004 = 6676.004. 7919 shares no factor
                // with 25,000, so 50,000 steps visit each day exactly twice, and the largest
                // product, 395,942,081, still fits an int.
                for (int i = 0; i < kCount; ++i) use(i * 7919 % 25'000 + i % 1000 / 1000.0);
            },
            kCount};
}

// Makes a new factory on each call, so a timed call covers both the factory and the reference.
ComPtr<ITimeReference> MakeReference() {
    ComPtr<ITimeReference> reference;
    Check(Create<ITimeZoneFactory>(CLSID_TimeZoneFactory)
              ->CreateTimeReferenceFromIanaID(u"Europe/Berlin"_bstr, reference.put()));
    return reference;
}

double MillisecondsOf(const std::function<void()>& work) {
    const auto start = steady_clock::now();
    work();
    return duration<double, std::milli>(steady_clock::now() - start).count();
}

/// The median of what `measure` answers in new processes, in which nothing is cached yet.
double MeasureCold(const std::function<double()>& measure) {
    std::array<double, 7> results{};
    for (double& result : results) {
        int ends[2];
        Check(pipe(ends) == 0 ? S_OK : E_FAIL);
        const pid_t child = fork();
        if (child == 0) {
            const double measured = measure();
            // Leaves without running the exit handlers and static destructors that the child
            // inherited from the parent.
            _exit(write(ends[1], &measured, sizeof measured) < 0);
        }
        // With the parent's copy of the writing end still open, the read below would wait forever
        // for a child that died without an answer.
        close(ends[1]);
        Check(read(ends[0], &result, sizeof result) == sizeof result ? S_OK : E_FAIL);
        close(ends[0]);
        waitpid(child, nullptr, 0);
    }
    std::ranges::sort(results);
    return results[results.size() / 2];
}

void ListIcuNames() {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::StringEnumeration> ids(
        icu::TimeZone::createTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL, nullptr, nullptr, status));
    icu::UnicodeString name;
    // snext answers null at the end and on an error alike, so the status is checked after the
    // loop.
    while (const icu::UnicodeString* id = ids->snext(status)) {
        const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(*id));
        for (const auto style : {icu::TimeZone::LONG_GMT, icu::TimeZone::GENERIC_LOCATION, icu::TimeZone::LONG_GENERIC})
            zone->getDisplayName(false, style, icu::Locale::getUS(), name);
    }
    Check(U_SUCCESS(status) ? S_OK : E_FAIL);
}

void Starting() {
    // Done in the parent, so that the children start with the library in place and their times
    // leave out the loading.
    Create<ITime>(CLSID_Time);  // Loads the library.
    const double peer = MeasureCold([] { return MillisecondsOf(ListIcuNames); });
    const double first = MeasureCold([] { return MillisecondsOf(MakeReference); });
    const double second = MeasureCold([] {
        MakeReference();
        double measured = 0;
        // The new thread has no thread-local state from the call above, so its time shows what the
        // threads of a process share.
        std::thread([&] { measured = MillisecondsOf(MakeReference); }).join();
        return measured;
    });
    Report("first factory and reference", first, "ICU's zone names", peer, "ms", CostAtMost(1));
    Report("another thread's factory and reference", second, "ICU's zone names", peer, "ms", CostAtMost(0.1));
}

/// Local times in Berlin over seventy years, and every tenth in an hour that a change of offset skips or repeats.
std::vector<double> LocalDays(const cctz::time_zone& zone) {
    std::vector<double> changes;
    cctz::time_zone::civil_transition change;
    for (auto moment = system_clock::from_time_t(0); zone.next_transition(moment, &change);) {
        if (change.from.year() >= 2040) break;
        const auto earlier = std::min(change.from, change.to);
        // Half an hour past the earlier side of the change. In spring 02:00 jumps to 03:00 and
        // 02:30 is skipped; in autumn 03:00 falls back to 02:00 and 02:30 comes twice.
        changes.push_back((earlier - cctz::civil_second(1970, 1, 1, 0, 0, 0) + 1800) / 86'400.0);
        // Continues from the instant of this change, and next_transition then finds the one after
        // it.
        moment = zone.lookup(change.to).trans;
    }
    std::vector<double> days(50'000);
    // i = 20 takes changes[2], while i = 21 takes the day that OverDays would give, 16,299.021.
    for (int i = 0; i < static_cast<int>(days.size()); ++i)
        days[i] = i % 10 == 0 ? changes[i / 10 % changes.size()] : i * 7919 % 25'000 + i % 1000 / 1000.0;
    return days;
}

void Projecting() {
    const auto berlin = MakeReference();
    const auto time = Create<ITime>(CLSID_Time);
    const Side ours = OverDays([&](double days) {
        // Projecting changes the time object in place, so each turn has to set it anew.
        time->SetFromOleTime(kDayOf1970 + days);
        Check(berlin->ProjectFromUTC(time.get()));
    });
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(u"Europe/Berlin"));
    Side peer = OverDays([&](double days) {
        int32_t raw = 0;
        int32_t daylight = 0;
        zone->getOffset(days * kMillisecondsPerDay, false, raw, daylight, status);
    });
    peer.fault = IcuFault(status);
    Compare("ProjectFromUTC", ours, "a cached ICU zone", peer, CostAtMost(2));
}

void ProjectingToUtc() {
    const auto berlin = MakeReference();
    const auto time = Create<ITime>(CLSID_Time);
    cctz::time_zone zone;
    Check(cctz::load_time_zone("Europe/Berlin", &zone) ? S_OK : E_FAIL);
    const std::vector<double> days = LocalDays(zone);
    std::vector<LONGLONG> ourMilliseconds(days.size());
    std::vector<cctz::time_zone::civil_lookup> peerLookups(days.size());

    const auto ours = [&] {
        for (std::size_t i = 0; i < days.size(); ++i) {
            DATE utc = 0;
            Check(time->SetFromOleTime(kDayOf1970 + days[i]));
            Check(berlin->ProjectToUTC(time.get()));
            Check(time->QueryOleTime(&utc));
            // Rounds because a fraction such as 0.001 of a day, 86,400 ms, has no exact double,
            // and cutting off could land one millisecond low.
            ourMilliseconds[i] = std::llround((utc - kDayOf1970) * kMillisecondsPerDay);
        }
    };
    const auto peer = [&] {
        const cctz::civil_second epoch(1970, 1, 1, 0, 0, 0);
        for (std::size_t i = 0; i < days.size(); ++i)
            peerLookups[i] = zone.lookup(epoch + std::llround(days[i] * kMillisecondsPerDay) / 1000);
    };
    Compare("ProjectToUTC in a zone, changes included", {ours, double(days.size())}, "cctz",
            {peer, double(days.size())}, SpeedAtLeast(0.8));
    // The peer drops the milliseconds. A skipped or repeated time has two readings, and ours may be either.
    const auto agree = [](LONGLONG milliseconds, system_clock::time_point moment) {
        // Second 5 accepts 5000 to 5999 ms. floor rounds down before 1970 too, where a cast would
        // round towards zero.
        const LONGLONG second = floor<seconds>(moment).time_since_epoch().count();
        return milliseconds >= second * 1000 && milliseconds < (second + 1) * 1000;
    };
    for (std::size_t i = 0; i < days.size(); ++i) {
        // For an ordinary time `pre` and `post` are equal. For a skipped 02:30 they are 01:30 UTC,
        // read at +1, and 00:30 UTC, read at +2.
        if (!agree(ourMilliseconds[i], peerLookups[i].pre) && !agree(ourMilliseconds[i], peerLookups[i].post))
            return ReportFailure("ProjectToUTC in a zone, changes included", "the two sides disagree");
    }
}

void XmlText() {
    const auto berlin = MakeReference();
    const auto time = Create<ITime>(CLSID_Time);
    // In cctz's own extensions, %E*S writes the seconds with all their fraction digits and %Ez the
    // offset with a colon.
    const std::string pattern = "%Y-%m-%dT%H:%M:%E*S%Ez";
    cctz::time_zone zone;
    Check(cctz::load_time_zone("Europe/Berlin", &zone) ? S_OK : E_FAIL);

    // Keeps the text of the last day formatted, 17,081.999 for i = 49,999, which the parsing
    // benchmark below reads. The formatting must therefore run first.
    BString text;
    Compare("QueryXMLTimeString in a zone", OverDays([&](double days) {
                time->SetFromOleTime(kDayOf1970 + days);
                Check(time->QueryXMLTimeString(berlin.get(), text.put()));
            }),
            "cctz::format", OverDays([&](double days) {
                const sys_time<milliseconds> moment(milliseconds(static_cast<LONGLONG>(days * kMillisecondsPerDay)));
                DoNotOptimize(cctz::format(pattern, moment, zone));
            }),
            SpeedAtLeast(1));

    const std::string narrow = ToUtf8(text.view());
    system_clock::time_point parsed;
    Compare("SetFromXMLTimeString", Repeat(50'000, [&] { Check(time->SetFromXMLTimeString(text, nullptr)); }),
            "cctz::parse", Repeat(50'000, [&] { Check(cctz::parse(pattern, narrow, zone, &parsed) ? S_OK : E_FAIL); }),
            SpeedAtLeast(1));
}

}  // namespace

void RunBenchmarks() {
    Starting();
    Projecting();
    ProjectingToUtc();
    XmlText();
}

}  // namespace vemo::bench
