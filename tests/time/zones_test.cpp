/*
 * Checks projections between zones, the zone data below them and the factory that lists, names,
 * maps and reloads zones. References carry an IANA id, a Windows zone object or both, and
 * Projected sends a time through them. The larger checks let a Python script print expected
 * values, read these from a stream and count them, so that empty output cannot pass. Tests that
 * need settings read at the start of a process run in a child through EXPECT_EXIT. The zone list
 * is shared by all factories, so a Reload outlasts the one it was called on.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/registry/reg_key.h"
#include "platform/zones/zone.h"
#include "platform/zones/zone_source.h"
#include "times.h"

namespace vemo::test {
namespace {

using namespace std::chrono;
using F = ITimeZoneFactory;

/// What both checks against tzdata's source read it with: its dates and times, and the changes of a compiled zone.
constexpr std::string_view kZoneSourceReading = R"(
import datetime as d, zoneinfo as z, re, struct
U = d.timezone.utc
def prefixed(names, word):
    return next(i for i, n in enumerate(names) if n.lower().startswith(word.lower()))
MONTHS = "January February March April May June July August September October November December".split()
WEEKDAYS = "Monday Tuesday Wednesday Thursday Friday Saturday Sunday".split()
def date(year, month, text):
    if text.isdigit(): return d.date(year, month, int(text))
    last, name, sign, bound = re.fullmatch("(last)?([A-Za-z]+)(?:([<>]=)([0-9]+))?", text).groups()
    weekday = prefixed(WEEKDAYS, name)
    if last: sign, bound = "<=", (d.date(year + month // 12, month % 12 + 1, 1) - d.timedelta(1)).day
    start = d.date(year, month, int(bound))
    return start + d.timedelta((weekday - start.weekday()) % 7 if sign == ">=" else -((start.weekday() - weekday) % 7))
def seconds(text):
    sign, parts = (-1 if text.startswith("-") else 1), [int(p) for p in text.strip("-wsugz").split(":")] + [0, 0]
    return sign * (parts[0] * 3600 + parts[1] * 60 + parts[2])
def transitions(path):
    b = open(path, "rb").read()
    def counts(at): return struct.unpack(">6l", b[at + 20:at + 44])
    ut, std, leap, n, types, chars = counts(0)
    at = 44 + n * 5 + types * 6 + chars + leap * 8 + std + ut
    ut, std, leap, n, types, chars = counts(at)
    at += 44
    times = struct.unpack(">%dq" % n, b[at:at + 8 * n])
    kinds = b[at + 8 * n:at + 9 * n]
    offsets = [struct.unpack(">l", b[at + 9 * n + 6 * i:at + 9 * n + 6 * i + 4])[0] for i in range(types)]
    return times, kinds, offsets
)";

// Walks an enumeration in which the next id is asked for with the last one. S_OK alone continues
// it: at the end the factory answers S_FALSE and may hand back the first id again, which must not
// be appended.
std::vector<std::string> ListIds(HRESULT (F::*first)(BSTR*) noexcept, HRESULT (F::*next)(BSTR, BSTR*) noexcept) {
    const auto factory = Factory();
    std::vector<std::string> ids{ToUtf8(Get(factory, first))};
    for (BString id; (factory.get()->*next)(Text(ids.back()), id.put()) == S_OK;) ids.push_back(ToUtf8(id.view()));
    return ids;
}

std::vector<std::string> WindowsIds() { return ListIds(&F::QueryFirstTimeZoneID, &F::QueryNextTimeZoneID); }
std::vector<std::string> IanaIds() { return ListIds(&F::QueryFirstIanaID, &F::QueryNextIanaID); }

// A null reference stands for UTC on its side, and at least one of the two must be given, since
// the call goes through it. The projection changes the time in place, hence a new time for each
// call.
std::string Projected(const ComPtr<ITimeReference>& from, std::string_view iso, const ComPtr<ITimeReference>& to) {
    const auto time = TimeAt(iso);
    Require(!to     ? from->ProjectToUTC(time.get())
            : !from ? to->ProjectFromUTC(time.get())
                    : from->Project(time.get(), to.get()));
    return Iso(time);
}

// Joins the IANA id, the Windows id of the zone object and the daylight switch. The bar between
// the ids stays when there is no zone object, so Antarctica/Troll||daylight has an id alone and
// the switch on.
std::string Describe(const ComPtr<ITimeReference>& reference) {
    const auto zone = Get(reference, &ITimeReference::get_TimeZoneInfo);
    return ToUtf8(Get(reference, &ITimeReference::get_TimeZoneIanaID) + u'|' +
                  (zone ? Get(zone, &ITimeZoneInfo::get_WindowsID) : u"")) +
           (Get(reference, &ITimeReference::get_RespectsDaylightSavingTime) ? "|daylight" : "");
}

TEST(Projection, AgreesWithPythonInEveryZone) {
    std::string ids;
    for (const std::string& id : IanaIds()) ids += id + '\n';
    // The script opens this file by its bare name, so the command depends on running in the
    // scratch folder.
    WriteFile(ScratchPath("ids"), ids);
    // Takes 27 instants for each zone, from 1941 to 2043. The step is no whole number of hours, so
    // they fall on varying times of day. Cutting to 19 characters leaves out the offset.
    std::istringstream lines(RunCommand(
        "python3 -c 'import datetime as d, zoneinfo as z\nfor id in open(\"ids\").read().split():\n"
        " for n in range(-9 * 10**8, 24 * 10**8, 123456789):\n  t = d.datetime.fromtimestamp(n, d.timezone.utc)\n"
        "  print(id, t.isoformat()[:19], t.astimezone(z.ZoneInfo(id)).isoformat()[:19])'"));
    int count = 0;
    for (std::string id, utc, local; lines >> id >> utc >> local; ++count) {
        const auto zone = IanaReference(id);
        ASSERT_EQ(Projected(nullptr, utc, zone), local) << id;
        // The way back need not give the same instant: a repeated hour has two, and either will do
        // if it shows the same wall-clock time.
        ASSERT_EQ(Projected(nullptr, Projected(zone, local, nullptr), zone), local) << id;
    }
    // With the 440 or more ids that ListsZonesFromWestToEast asks for there are at least 27 * 440
    // = 11,880 lines.
    EXPECT_GT(count, 10'000);
}

/// Wall-clock times around every change of every zone from 1970 to 2037 that changes the standard offset, and the
/// middle of every other skipped or repeated hour. A time that the clock skipped takes the standard offset of its
/// reading as UTC and the saving at the instant that this first guess gives; a time that the clock shows gets an
/// instant that shows it, that one when it does. Offsets are Python's; the standard offsets are those of the zone
/// lines of tzdata's source, whose ends are put on the nearest change of the compiled files.
TEST(Projection, WallClockTimesAroundEveryChangeAgreeWithPython) {
    // The shared reader goes first, as the script calls its functions. For a change at t from
    // offset a to b, t + (a + b) // 2 is the middle of the hour concerned: from 1:00 to 2:00 the
    // clock skips from t + 3600 to t + 7200, and the middle is t + 5400. Where the standard offset
    // changes too, readings are taken every half hour from 14 hours before to 14 hours after.
    // 2145916800 is the start of 2038 in UTC.
    WriteFile(ScratchPath("changes.py"), std::string(kZoneSourceReading) + R"(
def changes(path):
    times, kinds, offsets = transitions(path)
    return [(t, offsets[kinds[i - 1]] if i else offsets[0], offsets[kinds[i]]) for i, t in enumerate(times)]
zones, lines = {}, None
for line in open("/usr/share/zoneinfo/tzdata.zi"):
    f = line.split()
    if f[0] in "RL": lines = None; continue
    if f[0] == "Z": lines = zones.setdefault(f[1], []); f = f[2:]
    if lines is None: continue
    end = 2 ** 62
    if len(f) > 3:
        month = prefixed(MONTHS, f[4]) + 1 if len(f) > 4 else 1
        day = date(int(f[3]), month, f[5] if len(f) > 5 else "1")
        end = d.datetime(day.year, day.month, day.day, tzinfo=U).timestamp() + (seconds(f[6]) if len(f) > 6 else 0) - seconds(f[0])
    lines.append([seconds(f[0]), end])
def offsets(zone, t):
    return int(d.datetime.fromtimestamp(t, U).astimezone(zone).utcoffset().total_seconds())
def iso(t): return d.datetime.fromtimestamp(t, U).isoformat()[:19]
for id, lines in zones.items():
    zone, listed = z.ZoneInfo(id), changes("/usr/share/zoneinfo/" + id)
    for line in lines:
        near = [t for t, a, b in listed if abs(t - line[1]) < 86400]
        if near: line[1] = min(near, key=lambda t: abs(t - line[1]))
    def standard(t): return next(s for s, end in lines if t < end)
    for t, a, b in listed:
        if a == b or not 0 <= t < 2145916800: continue
        locals = [t + (a + b) // 2]
        if standard(t - 1) != standard(t): locals = range(t + min(a, b) - 50400, t + max(a, b) + 50400, 1800)
        for local in locals:
            total = offsets(zone, local)
            proposed = standard(local) + offsets(zone, local - total) - standard(local - total)
            shown = sorted(o for o in {a, b, total, proposed} if offsets(zone, local - o) == o)
            offset = proposed if not shown or proposed in shown else shown[0]
            print(id, iso(local), iso(local - offset))
)");
    std::istringstream lines(RunCommand("python3 changes.py"));
    // Tens of thousands of lines share far fewer zones, so a reference is made once for each id. A
    // new map entry is null, which tells that it is still to be made.
    std::map<std::string, ComPtr<ITimeReference>> zones;
    int count = 0;
    int wrong = 0;
    for (std::string id, local, utc; lines >> id >> local >> utc; ++count) {
        auto& zone = zones[id];
        if (!zone) zone = IanaReference(id);
        const std::string projected = Projected(zone, local, nullptr);
        // The increment stands behind the &&, so it counts differences alone. Ten of them are
        // printed at most, while the check below sees the full number.
        if (projected != utc && ++wrong <= 10)
            ADD_FAILURE() << id << ' ' << local << ": " << projected << " for " << utc;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(count, 30'000);
    // The reading is taken at 11 hours ahead of UTC: 02:30 less 11:00 is 15:30 of the day before.
    EXPECT_EQ(Projected(IanaReference("Asia/Magadan"), "1992-01-19T02:30", nullptr), "1992-01-18T15:30:00");
    // 02:30 is skipped and read at the standard +01:00, 03:30 is shown at +02:00, and so both come
    // to 01:30 UTC.
    for (const auto& [local, utc] : {std::pair{"2400-03-26T02:30", "2400-03-26T01:30:00"},  // beyond the listed years
                                     {"2400-03-26T03:30", "2400-03-26T01:30:00"}})
        EXPECT_EQ(Projected(IanaReference("Europe/Berlin"), local, nullptr), utc);
}

/// Skipped times where a zone changed its standard offset and its saving near one another, so that the compiled files,
/// which keep offsets alone, leave the split open. tzdata's source states it: Tehran kept 3:30 and saved an hour until
/// 1977-10-20; Inuvik and Scoresbysund saved an hour on their new standard offsets, Ust-Nera an hour on 11:00 and
/// Rarotonga half an hour on -10:00.
TEST(Projection, SkippedTimesTakeTheStandardOffsetAndSavingOfTzdataSource) {
    // The expected instant is the reading less the standard offset alone: 23:30 - 3:30 = 20:00 for
    // Tehran, and 03:00 + 7:00 = 10:00 for Inuvik. Iran is a link, so its split has to be found
    // under the zone it points to.
    for (const auto& [id, local, utc] : {std::tuple{"Asia/Tehran", "1977-03-21T23:30", "1977-03-21T20:00:00"},
                                         {"Iran", "1977-03-21T23:30", "1977-03-21T20:00:00"},
                                         {"America/Inuvik", "1979-04-29T03:00", "1979-04-29T10:00:00"},
                                         {"America/Scoresbysund", "1981-03-29T01:00", "1981-03-29T02:00:00"},
                                         {"Asia/Ust-Nera", "1981-04-01T01:30", "1981-03-31T14:30:00"},
                                         {"Pacific/Rarotonga", "1978-11-12T00:30", "1978-11-12T10:30:00"}})
        EXPECT_EQ(Projected(IanaReference(id), local, nullptr), utc) << id;
}

/// The standard offset and saving of every zone and link of tzdata's source at each of its changes and at the end of
/// each of its zone lines, from its earliest change to 2199. The standard offsets are read from the zone lines by
/// another reader, and the savings are what Python's offsets leave beside them.
TEST(Zones, StandardOffsetsAndSavingsAgreeWithTzdataSource) {
    // A zone line ends at a time whose suffix tells the clock it is read on: u, g and z mean
    // universal time and s standard time. Without one of these the script tries the offsets in
    // force around that day and takes the earliest instant at which the clock shows the time. The
    // first days of January and July from 2038 to 2199 are added, to cover years past the listed
    // changes.
    WriteFile(ScratchPath("splits.py"), std::string(kZoneSourceReading) + R"(
zones, links, lines = {}, [], None
for line in open("/usr/share/zoneinfo/tzdata.zi"):
    f = line.split("#")[0].split()
    if not f: continue
    if f[0] == "L": links.append((f[2], f[1]))
    if f[0] in "RL": lines = None; continue
    if f[0] == "Z": lines = zones.setdefault(f[1], []); f = f[2:]
    lines.append((seconds(f[0]), f[3:]))
for id, target in [(id, id) for id in zones] + links:
    zone, ends = z.ZoneInfo(id), []
    def offset(t): return int(d.datetime.fromtimestamp(t, U).astimezone(zone).utcoffset().total_seconds())
    for standard, until in zones[target]:
        if not until: ends.append((standard, 2 ** 40)); break
        day = date(int(until[0]), prefixed(MONTHS, until[1]) + 1 if len(until) > 1 else 1, until[2] if len(until) > 2 else "1")
        at = until[3] if len(until) > 3 else "0"
        local = int(d.datetime(day.year, day.month, day.day, tzinfo=U).timestamp()) + seconds(at)
        end = local if at[-1] in "ugz" else local - standard
        if at[-1] not in "sugz":  # when the clock shows it first, on the line's own offset
            near = {offset(local + h * 1800) for h in range(-40, 40)}
            end = min((local - o for o in near if offset(local - o - 1) == o), default=end)
        ends.append((standard, end))
    first = ends[0][1]
    moments = [t for t in transitions("/usr/share/zoneinfo/" + id)[0] if first <= t] + [e for s, e in ends[:-1]]
    moments += [int(d.datetime(y, m, 1, tzinfo=U).timestamp()) for y in range(2038, 2200) for m in (1, 7)]
    for t in sorted(set(moments)):
        standard = next(s for s, end in ends if t < end)
        print(id, t, standard, offset(t) - standard)
)");
    std::istringstream lines(RunCommand("python3 splits.py"));
    int count = 0;
    int wrong = 0;
    for (std::string id; lines >> id;) {
        LONGLONG instant = 0;
        LONGLONG standard = 0;
        LONGLONG saving = 0;
        // A line that breaks off means that the script failed, so it ends the test and not just
        // the loop.
        ASSERT_TRUE(lines >> instant >> standard >> saving);
        // Asks the zone itself, since a projection of a time that the clock shows depends on the
        // sum of both parts and would not reveal a wrong split.
        const Zone* zone = Zone::Find(ToUtf16(id));
        ASSERT_TRUE(zone) << id;
        const auto offsets = zone->OffsetsAt(sys_seconds(seconds(instant)));
        ++count;
        // Both parts have to agree: 4:00 with 0:30 and 3:30 with 1:00 give the same clock and are
        // told apart here.
        if ((offsets.standard.count() != standard || offsets.daylight.count() != saving) && ++wrong <= 20)
            ADD_FAILURE() << id << " at " << instant << ": " << offsets.standard.count() << '+'
                          << offsets.daylight.count() << " for " << standard << '+' << saving;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(count, 100'000);
}

/// Tehran's skipped time of 1977, in a zone folder of its own whose source is missing, damaged or made to cost. Where
/// the source cannot be used, the saving is the smaller step to a neighbouring standard offset, 30 minutes here.
TEST(Zones, DoWithoutATzdataSourceThatIsMissingOrDamaged) {
    // The threadsafe style starts the test program anew for the child, so zone data already loaded
    // in this process is not carried over and the child's TZDIR counts. The lines before
    // EXPECT_EXIT run again in that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // On 21 March 1977 at 23:00 the clock goes from 3:30 to 4:30, so 23:30 is skipped. With these
    // lines the split is 3:30 and an hour, and the result is 20:00 UTC. From the compiled file
    // alone it is 4:00 and half an hour, and 23:30 - 4:00 gives 19:30. The result thus tells
    // whether the source was used.
    const std::string tehran = R"(# Tehran's lines alone
R i 1977 o - Mar 21 23 1 -
R i 1977 o - O 20 24 0 -
R i 1978 o - Mar 24 24 1 -
R i 1978 o - Au 5 1 0 -
Z Asia/Tehran 3:25:44 - LMT 1916
3:25:44 - TMT 1935 Jun 13
3:30 i %z 1977 O 20 24
4 i %z 1978 N 10 24
3:30 i %z
L Asia/Tehran Iran
)";
    std::string costly;
    // Each rule holds from year 1 to 9999, so 2,000 short lines stand for nearly 20 million
    // changes. Day, hour and minute vary with k but stay in range: 1 to 28, 0 to 23 and 10 to 59.
    for (int k = 0; k < 2000; ++k)
        costly += "R i 1 9999 - Ja " + std::to_string(k % 28 + 1) + ' ' + std::to_string(k % 24) + ':' +
                  std::to_string(k / 24 % 50 + 10) + " 1 -\n";
    // The text now ends with a zone line that has an end date, after which another line has to
    // follow.
    const std::string truncated = tehran.substr(0, tehran.find("4 i"));
    // An empty optional means that no file is written. The first two sources can be used and give
    // 20:00; the others must come to 19:30, the same as having none, and not to an error or a
    // source used in part. The costly rules are added to i, the rule that Tehran's lines use, so
    // they cannot be passed over by name.
    for (const auto& [name, source, utc] :
         {std::tuple{"the real one", std::optional(ReadFile("/usr/share/zoneinfo/tzdata.zi")), "20:00"},
          {"Tehran's lines", std::optional(tehran), "20:00"},
          {"none", std::optional<std::string>(), "19:30"},
          {"cut in a zone", std::optional(truncated), "19:30"},
          {"a control byte", std::optional(Replaced(tehran, "TMT", "T\x01T")), "19:30"},
          {"an offset that the compiled file lacks", std::optional(Replaced(tehran, "3:30 i %z 1977", "3 i %z 1977")),
           "19:30"},
          {"an hour out of range", std::optional(Replaced(tehran, "Mar 21 23", "Mar 21 99999999999")), "19:30"},
          {"a link in a loop", std::optional(Replaced(tehran, "L Asia/Tehran Iran", "L Iran X\nL X Iran")), "19:30"},
          {"rules that take ages", std::optional(tehran + costly), "19:30"},
          {"more than any real one", std::optional(tehran + std::string(5 << 20, '#')), "19:30"},
          {"nothing but a line", std::optional(std::string(1 << 20, '1')), "19:30"}}) {
        // Runs in the child. The folder holds a single compiled zone, Tehran's file under the name
        // Iran, so its standard offsets have to be found through the link line of the source.
        const auto run = [&source] {
            const std::string folder = ScratchPath("zones");
            WriteFile(folder + "/Iran", ReadFile("/usr/share/zoneinfo/Asia/Tehran"));
            if (source) WriteFile(folder + "/tzdata.zi", *source);
            // Has to come before the projection, which is the first use of a zone in the child.
            setenv("TZDIR", folder.c_str(), 1);
            // EXPECT_EXIT matches its pattern against what the child writes to standard error, so
            // the result goes there.
            std::cerr << Projected(IanaReference("Iran"), "1977-03-21T23:30", nullptr);
            // std::_Exit runs no destructors or exit handlers, so the child's scratch folder has
            // to be removed by hand.
            std::filesystem::remove_all(ScratchPath());
            std::_Exit(0);
        };
        EXPECT_EXIT(run(), testing::ExitedWithCode(0), std::string("1977-03-21T") + utc + ":00") << name;
    }
}

/// A "tzdata.zi" that is a pipe with no writer, in a zone folder of its own: the projection goes on without it rather
/// than wait for text that never comes.
TEST(Zones, DoWithoutATzdataSourceThatIsAPipe) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        const std::string folder = ScratchPath("zones");
        WriteFile(folder + "/Iran", ReadFile("/usr/share/zoneinfo/Asia/Tehran"));
        // Exit code 2 sets a pipe that could not be made apart from a projection that went wrong.
        if (mkfifo((folder + "/tzdata.zi").c_str(), 0600) != 0) std::_Exit(2);
        setenv("TZDIR", folder.c_str(), 1);
        alarm(20);  // A reader that waits is ended, and the test fails.
        std::cerr << Projected(IanaReference("Iran"), "1977-03-21T23:30", nullptr);
        std::filesystem::remove_all(ScratchPath());
        std::_Exit(0);
    };
    // The result is the one for no source in the test above, with 4:00 as the standard offset.
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "1977-03-21T19:30:00");
}

/// A source of some 100 KB whose zone lines go back and forth in time, so that each line but the first starts again
/// at year 1: the periods it works out before it finds them out of order must take no more than its lines do, not
/// hundreds of megabytes.
TEST(Zones, ATzdataSourceThatGoesBackAndForthTakesLittleMemory) {
    // The rule has a change in every year, so a line that runs from year 1 to 2200 covers some
    // 2,200 changes. Kept for all 6,000 pairs of lines, that would be about 13 million periods.
    std::string source = "R x 1 ma - Ja 1 0 1 -\nZ A 0 - LMT 1\n";
    for (int k = 0; k < 6000; ++k) source += "0 x - 2200\n0 - X 1\n";
    source += "0 - X\n";
    // Starts with one period in it, so that the empty vector at the end shows that the call gave
    // an empty result.
    std::vector<SourcePeriod> periods{{}};
    // The limit of 4 MiB compares with about 114 KB of text, 6,000 pairs of 19 characters.
    EXPECT_LT(LargestAllocation([&] { periods = SourcePeriodsIn(source, "A", 2200); }), 4u << 20);
    EXPECT_TRUE(periods.empty());
}

TEST(Projection, ZoneObjectsAgreeWithTheIanaZonesInRecentYears) {
    const auto a = Create<ITime>(CLSID_Time);
    const auto b = Create<ITime>(CLSID_Time);
    for (const std::string& id : WindowsIds()) {
        if (id == "Morocco Standard Time") continue;  // Ramadan can give its years more changes than a rule holds.
        const auto object = ZoneReference(id);
        // VARIANT_TRUE asks for the main zone. With VARIANT_FALSE some ids would give a fixed
        // offset such as Etc/GMT+5, which has no daylight saving to compare.
        const auto iana =
            IanaReference(ToUtf8(Get(Factory(), &F::ConvertWindowsIDToIanaID, Text(id).get(), VARIANT_TRUE)));
        // A step of 11 hours meets every hour of the day within 24 steps, as 11 and 24 have no
        // common divisor, with far fewer projections than hourly steps. 45,292 is 1 January 2024
        // and 47,119 is 1 January 2029, which is left out.
        for (DATE date = 45'292; date < 47'119; date += 11 / 24.0) {  // 2024 to 2028, at every hour of the day
            Require(a->SetFromOleTime(date) | b->SetFromOleTime(date) | object->ProjectFromUTC(a.get()) |
                    iana->ProjectFromUTC(b.get()));
            LONG order = 0;
            // The break reports one difference for a zone and goes on with the next zone.
            if (a->Compare(b.get(), &order) != S_OK || order != 0) {
                ADD_FAILURE() << id << ": " << Iso(a) << " for " << Iso(b);
                break;
            }
        }
    }
}

TEST(Projection, HandlesChangesOfOffset) {
    const auto berlin = ZoneReference("W. Europe Standard Time");
    const auto istanbul = ZoneReference("Turkey Standard Time");
    // Berlin's skipped 02:30 in March is read at +01:00 and its repeated 02:30 in October at
    // +02:00, the first of the two. The IANA zone cuts the time to milliseconds, .0014 to .001,
    // while the zone object keeps all nanoseconds. Turkey's zone object follows the rule of the
    // year: 2 hours ahead at the start of 2016 and 3 at its end.
    for (const auto& [zone, local, utc] :
         {std::tuple{IanaReference("Europe/Moscow"), "2014-10-26T00:30:00", "2014-10-25T20:30:00"},
          {IanaReference("Europe/Moscow"), "2011-03-27T01:30:00", "2011-03-26T22:30:00"},
          {IanaReference("Europe/Berlin"), "2020-07-01T12:00:00.0014", "2020-07-01T10:00:00.001"},
          {berlin, "2020-03-29T02:30:00", "2020-03-29T01:30:00"},
          {berlin, "2020-10-25T02:30:00", "2020-10-25T00:30:00"},
          {berlin, "1200-02-29T00:30:00.999999999", "1200-02-28T23:30:00.999999999"},
          {ZoneReference("Morocco Standard Time"), "2024-03-20T12:00:00", "2024-03-20T12:00:00"},
          {istanbul, "2016-01-01T00:30:00", "2015-12-31T22:30:00"},
          {istanbul, "2016-12-31T23:00:00", "2016-12-31T20:00:00"}})
        EXPECT_EQ(Projected(zone, local, nullptr), utc);

    // With the yearly rules off, Istanbul's default rule of +03:00 applies to 2010 too: 12:00 is
    // 09:00 UTC. Berlin without daylight saving shows that as 10:00.
    ASSERT_OK(istanbul->put_RespectsDynamicAdjustmentRules(VARIANT_FALSE));
    ASSERT_OK(berlin->put_RespectsDaylightSavingTime(VARIANT_FALSE));
    EXPECT_EQ(Projected(istanbul, "2010-01-01T12", berlin), "2010-01-01T10:00:00");
    // Berlin's switch is still off, so noon in July is 11:00 UTC and not 10:00, and 20:00 in
    // Tokyo.
    EXPECT_EQ(Projected(berlin, "2020-07-01T12", IanaReference("Asia/Tokyo")), "2020-07-01T20:00:00");
    EXPECT_EQ(Projected(IanaReference("SystemV/EST5"), "2020-07-01T12", berlin), "2020-07-01T18:00:00");
    EXPECT_RESULT(berlin->ProjectToUTC(TimeAt("-005-01-01T00").get()), E_FAIL);

    // An IANA zone takes neither switch.
    const auto plain = IanaReference("Europe/Berlin");
    ASSERT_OK(plain->put_RespectsDaylightSavingTime(VARIANT_FALSE));
    ASSERT_OK(plain->put_RespectsDynamicAdjustmentRules(VARIANT_FALSE));
    EXPECT_EQ(Projected(plain, "2020-07-01T12", nullptr), "2020-07-01T10:00:00");

    const auto stamp =
        Get(IanaReference("America/New_York"), &ITimeReferenceImpl::QueryTimestampOffset, TimeAt("2020-07-01").get());
    EXPECT_EQ(Get(stamp, &ITimestampOffset::get_OffsetInMinutes), -240);
}

TEST(Projection, AnUnknownIdCountsAsAbsent) {
    const auto time = TimeAt("2020-07-01T12");
    // The list has names that must not be followed as files: an absolute path, a climb through ..,
    // a folder of zones and localtime. Each is tried as the source and as the target of a
    // projection.
    for (const char* id :
         {"Mars/Olympus", "Etc/Unknown", "/usr/share/zoneinfo/Asia/Tokyo", "Asia/../Asia/Tokyo", "Asia", "localtime"}) {
        EXPECT_RESULT(IanaReference(id)->ProjectToUTC(time.get()), E_INVALIDARG) << id;
        EXPECT_RESULT(IanaReference("Asia/Tokyo")->Project(time.get(), IanaReference(id).get()), E_INVALIDARG) << id;
    }
    // An empty id counts as none. A reference with neither an id nor a zone object gives S_FALSE,
    // and the time, which went through all the calls above, is still noon.
    EXPECT_RESULT(IanaReference("")->ProjectFromUTC(time.get()), S_FALSE);
    EXPECT_EQ(Iso(time), "2020-07-01T12:00:00");

    // The zone object steps in for an id that cannot be resolved: noon in Tokyo is 03:00 UTC.
    const auto both = ZoneReference("Tokyo Standard Time");
    ASSERT_OK(both->put_TimeZoneIanaID(u"Mars/Olympus"_bstr));
    EXPECT_EQ(Projected(both, "2020-07-01T12", nullptr), "2020-07-01T03:00:00");
}

TEST(TimeZoneInfo, IsBuiltFromRules) {
    const auto zone = Create<ITimeZoneInfo>(CLSID_TimeZoneInfo);
    const auto rule = Get(WindowsZone("Eastern Standard Time"), &ITimeZoneInfo::get_DefaultRule);
    LONG year = -1;
    ASSERT_OK(zone->put_DefaultRule(rule.get()));
    EXPECT_RESULT(zone->get_FirstRuleYear(&year), S_FALSE);
    // The zone has taken a copy of the rule. This change comes afterwards and does not reach the
    // default, which still gives Eastern time for 2011 below.
    ASSERT_OK(rule->put_Bias(60));
    // The later year goes in first, so the order that QueryNextRuleYear follows must come from the
    // years. Asking for the year after 2012 fails while the zone has no dynamic rule or a single
    // one; with two it gives S_FALSE and goes round to 2010.
    for (const LONG own : {2012, 2010}) {
        EXPECT_RESULT(zone->QueryNextRuleYear(2012, &year), E_FAIL);
        ASSERT_OK(rule->put_Year(own));
        ASSERT_OK(zone->AddDynamicRule(rule.get()));
    }
    EXPECT_EQ(Get(zone, &ITimeZoneInfo::QueryNextRuleYear, 2010), Get(zone, &ITimeZoneInfo::get_LastRuleYear));
    EXPECT_RESULT(zone->QueryNextRuleYear(2012, &year), S_FALSE);
    EXPECT_EQ(year, 2010);

    // The empty id leaves the zone object as the reference's source of offsets.
    const auto reference = IanaReference("");
    ASSERT_OK(reference->putref_TimeZoneInfo(zone.get()));
    // 2010 has a rule of its own: a bias of 60 minutes and an hour of daylight saving make +02:00.
    // 2011 lies between the two rules and has none, so it falls back on the default, -04:00 in
    // July.
    EXPECT_EQ(Projected(reference, "2010-07-01T12", nullptr), "2010-07-01T10:00:00");
    EXPECT_EQ(Projected(reference, "2011-07-01T12", nullptr), "2011-07-01T16:00:00");

    // Month 13 is accepted by the rule and by the zone and fails when an offset is worked out from
    // it. The reference holds the zone itself and not a copy, so it sees the new default rule.
    const SYSTEMTIME thirteenthMonth{0, 13, 0, 1, 0, 0, 0, 0};
    ASSERT_OK(rule->put_DaylightDate(&thirteenthMonth));
    ASSERT_OK(zone->put_DefaultRule(rule.get()));
    ComPtr<ITimestampOffset> stamp;
    EXPECT_RESULT(As<ITimeReferenceImpl>(reference)->QueryTimestampOffset(TimeAt("2011").get(), stamp.put()), E_FAIL);
}

TEST(TimeZoneInfo, WithoutDaylightSavingTheBiasAloneCounts) {
    const auto zone = Create<ITimeZoneInfo>(CLSID_TimeZoneInfo);
    const auto rule = Get(WindowsZone("Eastern Standard Time"), &ITimeZoneInfo::get_DefaultRule);
    // The two biases point opposite ways: 60 is an hour east, and a standard bias of 30 takes half
    // an hour from that. In January 12:00 at +00:30 is therefore 11:30 UTC. With the daylight
    // switch off the standard bias is dropped too, and 12:00 at +01:00 is 11:00.
    ASSERT_OK(rule->put_Bias(60));
    ASSERT_OK(rule->put_StandardBias(30));
    ASSERT_OK(zone->put_DefaultRule(rule.get()));
    const auto reference = IanaReference("");
    ASSERT_OK(reference->putref_TimeZoneInfo(zone.get()));
    for (const auto& [daylight, utc] :
         {std::pair{VARIANT_TRUE, "2011-01-01T11:30:00"}, {VARIANT_FALSE, "2011-01-01T11:00:00"}}) {
        ASSERT_OK(reference->put_RespectsDaylightSavingTime(daylight));
        EXPECT_EQ(Projected(reference, "2011-01-01T12", nullptr), utc);
    }
}

/// Both settings are read once in a process, so this needs one of its own.
TEST(Settings, ChooseTheOlderParserAndBlockIanaIds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        // Both values must be in the registry before the first text is parsed or projected, since
        // a later change would go unseen.
        RegKey::Create(HKEY_CURRENT_USER, u"Software\\VEMO\\Settings").WriteDword(u"UseOldSetFromXMLTimeString", 1);
        RegKey::Create(HKEY_CURRENT_USER, u"Software\\VEMO\\TalvikPro\\Settings")
            .WriteDword(u"BlockIANATimeZoneConversion", 1);
        const auto time = Create<ITime>(CLSID_Time);
        // The older parser takes an offset after a bare date, which the newer one refuses for
        // 2004-03-05Z. It gives the long fraction as .12345679, and like the newer one it hands
        // back the offset in minutes.
        for (const auto text : {u"-0044-03-15T06:07:08.123456789512+0530"_bstr, u"2004-03-05-03:30"_bstr}) {
            const LONG offset = Get(time, &ITime::SetFromXMLTimeString, text);
            std::cerr << Iso(time) << ' ' << offset << ' ';
        }
        // This line and the next print the 11 that ends the expected text: 1 for a true comparison
        // and 1 for S_FALSE, the result of projecting with a reference that has no usable zone.
        std::cerr << (time->SetFromXMLTimeString(u"2004-03-05T06:07:08.9999999999Z"_bstr, nullptr) == E_INVALIDARG);
        std::cerr << IanaReference("Asia/Tokyo")->ProjectToUTC(time.get());
        std::filesystem::remove_all(ScratchPath());
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "-044-03-15T06:07:08.12345679 330 2004-03-05T00:00:00 -210 11");
}

TEST(TimeZoneFactory, ListsZonesFromWestToEast) {
    // UTC comes first in both lists whatever its offset, so the comparison of offsets starts with
    // the second id. The set drops repeats, so the least number holds for distinct ids.
    for (const auto& [ids, first, fewest] : {std::tuple{WindowsIds(), "UTC", 139U}, {IanaIds(), "Etc/UTC", 440U}}) {
        EXPECT_EQ(ids.front(), first);
        EXPECT_GE(std::set(ids.begin(), ids.end()).size(), fewest);
        LONG previous = INT32_MIN;
        for (std::size_t i = 1; i < ids.size(); ++i) {
            LONG raw = 0;
            LONG saving = 0;
            ASSERT_OK(Factory()->QueryTimeZoneOffsets(Text(ids[i]), &raw, &saving));
            // std::exchange hands over the offset before and stores the present one in the same
            // step. Zones with equal offsets may follow one another.
            EXPECT_GE(raw, std::exchange(previous, raw)) << ids[i];
            EXPECT_GE(saving, 0) << ids[i];
        }
    }
    BString next;
    // Both lists end with S_FALSE, but after the last Windows id the text is the first id again,
    // and after the last IANA id it is empty.
    EXPECT_RESULT(Factory()->QueryNextTimeZoneID(Text(WindowsIds().back()), next.put()), S_FALSE);
    EXPECT_EQ(next.view(), u"UTC");
    EXPECT_RESULT(Factory()->QueryNextIanaID(Text(IanaIds().back()), next.put()), S_FALSE);
    EXPECT_EQ(next.view(), u"");
    // The id has to match in case here, unlike in ConvertIanaIDToWindowsID, which finds
    // europe/vienna.
    EXPECT_RESULT(Factory()->QueryNextTimeZoneID(u"utc"_bstr, next.put()), E_FAIL);
    EXPECT_EQ(Get(WindowsZone("W. Europe Standard Time"), &ITimeZoneInfo::get_DisplayName), u"(UTC+01:00) Berlin");
}

TEST(TimeZoneFactory, NamesZones) {
    // The short name carries the standard offset. The long one adds the daylight offset and, for
    // Berlin, a second name in brackets. UTC without Etc/ is found with a short name alone, and an
    // unknown id gives S_FALSE and empty texts.
    for (const auto& [id, result, name, longName] :
         {std::tuple{"Europe/Berlin", S_OK, u"(GMT+01:00) Germany Time",
                     u"(GMT+01:00) (GMT+02:00) Germany Time (Central European Time)"},
          {"Europe/Vienna", S_OK, u"(GMT+01:00) Austria Time", u"(GMT+01:00) (GMT+02:00) Austria Time"},
          {"Etc/UTC", S_OK, u"(GMT) Coordinated Universal Time", u"(GMT) Coordinated Universal Time"},
          {"UTC", S_OK, u"(UTC) Coordinated Universal Time", u""},
          {"Nowhere", S_FALSE, u"", u""}}) {
        // New strings for each case, so that a name from the case before cannot pass for this one.
        BString found;
        BString foundLong;
        EXPECT_RESULT(Factory()->QueryIanaDisplayName(Text(id), found.put(), foundLong.put()), result);
        EXPECT_EQ(ToUtf8(found.view()), ToUtf8(name));
        EXPECT_EQ(ToUtf8(foundLong.view()), ToUtf8(longName));
    }
}

TEST(TimeZoneFactory, MapsIdsBothWays) {
    const auto factory = Factory();
    // From an IANA id or display name, the daylight switch tells whether the zone saves daylight:
    // on for Vienna, off for Kolkata. From a Windows id or display name it is on even for UTC and
    // Tokyo. Display names are found in lower case too. Troll has no Windows zone and therefore no
    // zone object.
    for (const auto& [id, described] : {std::pair{"Europe/Vienna", "Europe/Vienna|W. Europe Standard Time|daylight"},
                                        {"Asia/Kolkata", "Asia/Kolkata|India Standard Time"},
                                        {"Tokyo Standard Time", "Asia/Tokyo|Tokyo Standard Time|daylight"},
                                        {"UTC", "Etc/UTC|UTC|daylight"},
                                        {"Antarctica/Troll", "Antarctica/Troll||daylight"},
                                        {"(gmt+09:00) japan time", "Asia/Tokyo|Tokyo Standard Time"},
                                        {"(utc+09:00) tokyo", "Asia/Tokyo|Tokyo Standard Time|daylight"}})
        EXPECT_EQ(Describe(Get(factory, &F::CreateTimeReferenceFromIanaID, Text(id).get())), described);
    ComPtr<ITimeReference> none;
    EXPECT_RESULT(factory->CreateTimeReferenceFromIanaID(u"Nowhere"_bstr, none.put()), E_FAIL);

    // VARIANT_FALSE asks for a zone without daylight saving. The Etc names count hours west of
    // Greenwich as positive, so Eastern time is GMT+5 and Tokyo GMT-9. They exist for whole hours,
    // so India's 5:30 gives a place instead. An unknown id gives an empty text and not an error.
    for (const auto& [id, fixed] : {std::pair{u"Eastern Standard Time"_bstr, u"Etc/GMT+5"},
                                    {u"Tokyo Standard Time"_bstr, u"Etc/GMT-9"},
                                    {u"India Standard Time"_bstr, u"Asia/Calcutta"},
                                    {u"system"_bstr, u"system"},
                                    {u"Nowhere"_bstr, u""}})
        EXPECT_EQ(Get(factory, &F::ConvertWindowsIDToIanaID, id, VARIANT_FALSE), fixed);
    EXPECT_EQ(Get(factory, &F::ConvertIanaIDToWindowsID, u"europe/vienna"_bstr), u"W. Europe Standard Time");

    Variant ids(VT_ARRAY | VT_BSTR, nullptr);
    ASSERT_OK(factory->QueryIanaIDs(u"Romance Standard Time"_bstr, &ids.parray));
    ASSERT_EQ(ElementsOf<BSTR>(ids).size(), 5U);
    EXPECT_EQ(View(ElementsOf<BSTR>(ids)[4]), u"Europe/Paris");

    // The switch decides which id is filled in: with daylight saving off it is the fixed Etc/GMT+5
    // and not a zone that changes its clock.
    const auto reference = ZoneReference("Eastern Standard Time");
    ASSERT_OK(reference->put_RespectsDaylightSavingTime(VARIANT_FALSE));
    ASSERT_OK(factory->UpdateTimeReferenceIanaID(reference.get()));
    EXPECT_EQ(Describe(reference), "Etc/GMT+5|Eastern Standard Time");
}

TEST(TimeZoneFactory, GivesEveryZoneOfTzdataItsWindowsZone) {
    // The zones that the CLDR mapping leaves without a Windows zone.
    const std::set<std::string> unmapped{"Antarctica/Troll", "CET", "EET", "Factory", "MET", "WET"};
    const auto factory = Factory();
    std::istringstream source(ReadFile("/usr/share/zoneinfo/tzdata.zi"));
    int links = 0;
    for (std::string line; std::getline(source, line);) {
        std::istringstream fields(line);
        std::string kind, first, second;
        // Rule lines are passed over, and so are the further lines of a zone, which begin with an
        // offset. A zone line has its id in the second field; a link line has its target there and
        // its own id in the third.
        if (!(fields >> kind >> first >> second) || (kind != "Z" && kind != "L")) continue;
        const std::string& id = kind == "Z" ? first : second;
        links += kind == "L";
        BString windowsId;
        const HRESULT result = factory->ConvertIanaIDToWindowsID(Text(id), windowsId.put());
        // The exceptions hold for zone lines. Where tzdata gives the same name as a link, it must
        // have a Windows zone.
        const bool isUnmapped = kind == "Z" && unmapped.contains(id);
        EXPECT_RESULT(result, isUnmapped ? E_INVALIDARG : S_OK) << id;
        // The id that was found must also name a zone that can be created.
        if (result == S_OK) {
            EXPECT_TRUE(WindowsZone(ToUtf8(windowsId.view()))) << id << ": " << ToUtf8(windowsId.view());
        }
    }
    // Guards against a source that was empty or written in another form, where the loop would have
    // checked nothing.
    EXPECT_GT(links, 100);

    // From the windowsZones table of the npm package cldr-core 48.2.0, for zones whose tzdata is newer than ICU's.
    for (const auto& [id, windowsId] : {std::pair{"America/Ciudad_Juarez", u"Mountain Standard Time"},
                                        {"America/Coyhaique", u"Magallanes Standard Time"},
                                        {"America/Chihuahua", u"Central Standard Time (Mexico)"},
                                        {"America/Ojinaga", u"Central Standard Time"},
                                        {"Asia/Almaty", u"West Asia Standard Time"},
                                        {"Asia/Qostanay", u"West Asia Standard Time"},
                                        {"Europe/Kiev", u"FLE Standard Time"}})
        EXPECT_EQ(Get(factory, &F::ConvertIanaIDToWindowsID, Text(id).get()), windowsId) << id;

    // Those that ICU's data lacks are listed with their Windows zones too, and found in any case like the others.
    for (const auto& [id, windowsId] : {std::pair{"America/Ciudad_Juarez", "Mountain Standard Time"},
                                        {"America/Coyhaique", "Magallanes Standard Time"}}) {
        Variant ids(VT_ARRAY | VT_BSTR, nullptr);
        ASSERT_OK(factory->QueryIanaIDs(Text(windowsId), &ids.parray));
        const auto listed = ElementsOf<BSTR>(ids);
        // Exactly one, so that an id is neither left out nor listed twice.
        EXPECT_EQ(std::ranges::count(listed, ToUtf16(id), [](BSTR listedId) { return String(View(listedId)); }), 1)
            << windowsId;
        std::string lowerCase(id);
        // std::tolower is defined for values of unsigned char, hence the type of the parameter.
        std::ranges::transform(lowerCase, lowerCase.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(ToUtf8(Get(factory, &F::ConvertIanaIDToWindowsID, Text(lowerCase).get())), windowsId);
    }
}

TEST(TimeZoneFactory, GivesEachWindowsZoneAMainZoneOfItsOwn) {
    const auto factory = Factory();
    for (const std::string& windowsId : WindowsIds()) {
        // The way there and back must end at the same Windows zone, so no two Windows zones can
        // share a main zone.
        const std::string ianaId =
            ToUtf8(Get(factory, &F::ConvertWindowsIDToIanaID, Text(windowsId).get(), VARIANT_TRUE));
        EXPECT_EQ(ToUtf8(Get(factory, &F::ConvertIanaIDToWindowsID, Text(ianaId).get())), windowsId) << ianaId;
    }

    // Where the main zone of ICU's data has since moved to another Windows zone: the CLDR mapping of 2025, and the
    // standard offsets of Windows.
    for (const auto& [windowsId, ianaId, bias] : {std::tuple{"Central Asia Standard Time", u"Asia/Bishkek", 360},
                                                  {"Mountain Standard Time (Mexico)", u"America/Mazatlan", -420}}) {
        EXPECT_EQ(Get(factory, &F::ConvertWindowsIDToIanaID, Text(windowsId).get(), VARIANT_TRUE), ianaId);
        // The bias counts minutes east of UTC: 360 is +06:00 and -420 is -07:00.
        EXPECT_EQ(Get(Get(WindowsZone(windowsId), &ITimeZoneInfo::get_DefaultRule), &ITimeZoneRule::get_Bias), bias)
            << windowsId;
    }
}

TEST(TimeZoneFactory, KnowsTheMachinesZone) {
    // The date matters: in July Paris is on summer time and Sydney is not, and the daylight switch
    // follows that, so Sydney's is off although the zone does save daylight.
    ScopedClock clock(sys_days(2024y / July / 1));
    // The last two settings are POSIX rules and name no zone. For 5:45 hours ahead one is found by
    // the offset, while 1:23 ends at Etc/Unknown.
    for (const auto& [setting, described] : {std::pair{"Europe/Paris", "Europe/Paris|Romance Standard Time|daylight"},
                                             {"Australia/Sydney", "Australia/Sydney|AUS Eastern Standard Time"},
                                             {"NPT-5:45", "Asia/Katmandu|Nepal Standard Time"},
                                             {"XYZ-1:23", "Etc/Unknown|"}}) {
        setenv("TZ", setting, 1);
        EXPECT_EQ(Describe(Get(Factory(), &F::CreateLocalTimeReference, VARIANT_TRUE)), described);
    }
    // TZ still holds XYZ-1:23 from the loop. The reference can project although its id is unknown,
    // and 12:00 less 1:23 is 10:37.
    EXPECT_EQ(Projected(Get(Factory(), &F::CreateLocalTimeReference, VARIANT_TRUE), "2020-01-01T12", nullptr),
              "2020-01-01T10:37:00");
    // Asked for by the name system, the reference keeps that name instead of the id of the moment,
    // and so does its zone object. For Troll, which has no Windows zone, there is no object.
    for (const auto& [setting, described] :
         {std::pair{"Asia/Tokyo", "system|system"}, {"Antarctica/Troll", "system||daylight"}}) {
        setenv("TZ", setting, 1);
        EXPECT_EQ(Describe(Get(Factory(), &F::CreateTimeReferenceFromIanaID, u"system"_bstr)), described);
    }
}

TEST(TimeZoneFactory, ExportsAFileThatItCanReload) {
    const auto factory = Factory();
    const BString path = PathText(ScratchPath("zones.xml"));
    const auto ids = WindowsIds();
    // Taken before the reload, so that the check at the end compares the earlier zone with the one
    // read from the file.
    const auto cairo = WindowsZone("Egypt Standard Time");
    ASSERT_OK(factory->ExportTimeZones(path));
    EXPECT_EQ(RunCommand("xmllint --xpath 'count(/VemoTimeZoneInformation/TimeZoneInfo)' zones.xml"),
              std::to_string(ids.size()) + '\n');
    EXPECT_TRUE(FAILED(factory->ExportTimeZones(PathText(ScratchPath("no/folder.xml")))));
    // A missing file and an empty path are errors. A null path, used in the next test, reads the
    // registry instead.
    EXPECT_RESULT(factory->Reload(PathText(ScratchPath("missing.xml"))), E_FAIL);
    EXPECT_RESULT(factory->Reload(u""_bstr), E_FAIL);
    ASSERT_OK(factory->Reload(path));
    EXPECT_EQ(WindowsIds(), ids);
    EXPECT_TRUE(AreEqual(WindowsZone("Egypt Standard Time"), cairo));
}

TEST(TimeZoneFactory, ReadsTheRegistrysZonesWhenItHasAny) {
    const auto factory = Factory();
    // Tokyo has its Windows zone before the reload. The same call below shows that it is gone
    // afterwards.
    EXPECT_EQ(Describe(Get(factory, &F::CreateTimeReferenceFromIanaID, u"Asia/Tokyo"_bstr)),
              "Asia/Tokyo|Tokyo Standard Time");
    const RegKey key =
        RegKey::Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\My Zone");
    const RegKey years = key.Create(u"Dynamic DST");
    // TZI is a structure of 44 bytes that begins with the bias in minutes west of UTC, here 90,
    // with all else zero. get_Bias counts east, hence the -90 below.
    const std::array<BYTE, 44> rule{90};
    key.Write(u"TZI", REG_BINARY, rule);
    // Forty characters are more than the name can hold, and the first 31 are kept.
    key.WriteString(u"Std", String(40, u'x'));
    // Of the three years just 2007 is kept: 2005 lies before FirstEntry, and 40000 is dropped
    // although LastEntry allows it. With LastEntry at the largest value, a reader that tried the
    // years one by one would take very long.
    years.WriteDword(u"FirstEntry", 2006);
    years.WriteDword(u"LastEntry", INT32_MAX);
    for (const auto year : {u"2005", u"2007", u"40000"}) years.Write(year, REG_BINARY, rule);

    ASSERT_OK(factory->Reload(nullptr));
    // UTC is listed although the test makes no key for it. WindowsIds makes a factory of its own,
    // so the reload has reached more than the factory it was called on.
    EXPECT_EQ(WindowsIds(), (std::vector<std::string>{"UTC", "My Zone"}));
    EXPECT_EQ(Describe(Get(factory, &F::CreateTimeReferenceFromIanaID, u"Asia/Tokyo"_bstr)), "Asia/Tokyo|");
    const auto zone = WindowsZone("My Zone");
    EXPECT_EQ(Get(zone, &ITimeZoneInfo::get_StandardName), String(31, u'x'));
    EXPECT_EQ(Get(zone, &ITimeZoneInfo::get_DynamicRuleCount), 1);
    EXPECT_EQ(Get(Get(zone, &ITimeZoneInfo::QueryDynamicRule, 2007), &ITimeZoneRule::get_Bias), -90);

    const BString path = PathText(ScratchPath("zones.xml"));
    SweepWrites([&] { return factory->ExportTimeZones(path); });
}

TEST(TimeZoneFactory, ListsLocalesByTheirEnglishNames) {
    const auto factory = Factory();
    std::vector<String> names;
    LCID id = Get(factory, &F::QueryFirstLocaleID);
    do {
        // The list is ordered without regard to case, so the names are compared in upper case.
        names.push_back(MakeUpper(Get(Get(factory, &F::CreateLocaleInfo, id), &ILocaleInfo::get_EnglishDisplayName)));
    } while (factory->QueryNextLocaleID(id, &id) == S_OK);
    // After the last locale the call puts the first one into id and does not return S_OK, which
    // ends the loop.
    EXPECT_EQ(id, Get(factory, &F::QueryFirstLocaleID));
    EXPECT_GT(names.size(), 200U);
    EXPECT_TRUE(std::ranges::is_sorted(names));

    const auto swiss = Get(factory, &F::CreateLocaleInfo, LCID{0x807});
    EXPECT_EQ(Get(swiss, &ILocaleInfo::get_EnglishDisplayName), u"German (Switzerland)");
    EXPECT_EQ(Get(swiss, &ILocaleInfo::get_CountryNativeName), u"Schweiz");
    // This id counts as not installed, although QueryPictureTimeString accepts it.
    EXPECT_EQ(Get(factory, &F::IsLocaleInstalled, LCID{0x7FFF}), VARIANT_FALSE);
}

}  // namespace
}  // namespace vemo::test
