/*
 * Checks the profiler's timers against the steady clock, and its process figures against
 * getrusage, ps and /proc. The timer test walks through start, pause, resume and stop in one fixed
 * order, taking clock readings around the calls that serve as bounds. The process test first shows
 * that queries fail until a process ID is set, then selects its own process. Shell commands reach
 * that same process through $PPID.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <filesystem>
#include <thread>

#include "support/testing.h"
#include "vemo/services.h"

namespace vemo::test {
namespace {

using namespace std::chrono_literals;

double SecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Each reading is bounded by what the test's own clock saw around the calls, so a loaded machine cannot fail it.
TEST(Profiler, TimersLeaveOutThePause) {
    using Clock = std::chrono::steady_clock;
    const auto timers = Create<ITimerInfo2>(CLSID_Profiler);
    double seconds = 1;
    // Stopping and resuming both need a stopwatch that was started.
    EXPECT_RESULT(timers->StopTimer(&seconds), E_FAIL);
    EXPECT_RESULT(timers->ResumeTimers(), E_FAIL);

    const auto started = Clock::now();
    ASSERT_OK(timers->StartTimer());
    EXPECT_RESULT(timers->StartTimer(), E_FAIL);
    const LONG before = Get(timers, &ITimerInfo2::CreateTimer);
    const auto created = Clock::now();
    ASSERT_OK(timers->PauseTimers());
    const auto paused = Clock::now();
    std::this_thread::sleep_for(30ms);

    // A reading during the pause counts the pause so far.
    const auto asking = Clock::now();
    const double reading = Get(timers, &ITimerInfo2::get_TimerElapsed, before);
    EXPECT_GE(reading, SecondsBetween(created, asking));
    EXPECT_LE(reading, SecondsBetween(started, Clock::now()));
    const LONG during = Get(timers, &ITimerInfo2::CreateTimer);
    std::this_thread::sleep_for(30ms);

    const auto resuming = Clock::now();
    ASSERT_OK(timers->ResumeTimers());
    const auto resumed = Clock::now();
    // A timer started during the pause counts from the resume.
    const double lap = Get(timers, &ITimerInfo2::LapTimer, during);
    EXPECT_GE(lap, 0);
    // The second sleep, at least 30 ms, lies between CreateTimer and the resume; counting it would
    // push the lap over this bound.
    EXPECT_LE(lap, SecondsBetween(resuming, Clock::now()));

    const auto ending = Clock::now();
    EXPECT_OK(timers->ReleaseTimer(before, &seconds));
    const double stopwatch = Get(timers, &ITimerInfo::StopTimer);
    const auto ended = Clock::now();
    // The pause began between `created` and `paused`, and ended between `resuming` and `resumed`.
    EXPECT_GE(seconds, SecondsBetween(created, ending) - SecondsBetween(created, resumed));
    // Both sleeps lie between `paused` and `resuming`, so at least 60 ms must be missing from this
    // timer.
    EXPECT_LE(seconds, SecondsBetween(started, ended) - SecondsBetween(paused, resuming));
    // The stopwatch runs on through the pause.
    EXPECT_GE(stopwatch, SecondsBetween(created, ending));
    EXPECT_LE(stopwatch, SecondsBetween(started, ended));

    EXPECT_RESULT(timers->get_TimerElapsed(before, &seconds), E_FAIL);
    EXPECT_EQ(seconds, 0);
    // Number 2 is not in use yet, and that is reported even though the result pointer is null.
    EXPECT_RESULT(timers->LapTimer(2, nullptr), E_FAIL);
    // A released number is handed out again before a new one is taken, so 2 comes only afterwards.
    EXPECT_EQ(Get(timers, &ITimerInfo2::CreateTimer), before);
    EXPECT_EQ(Get(timers, &ITimerInfo2::CreateTimer), 2);
}

TEST(Profiler, AgreesWithTheSystem) {
    const auto process = Create<IProcessInfo>(CLSID_Profiler);
    ULONG size = 1;
    LONG count = 1;
    EXPECT_RESULT(As<IMemoryInfo>(process)->get_QuotaPagedPoolUsage(&size), E_FAIL);
    EXPECT_RESULT(As<IDllInfo>(process)->get_ModuleCount(&count), E_FAIL);
    // Both values started at 1, so a sum of 0 shows that the failed calls cleared them.
    EXPECT_EQ(size + count, 0u);
    EXPECT_RESULT(process->put_ProcessID(0), E_POINTER);
    ASSERT_OK(process->put_ProcessID(Get(process, &IProcessInfo::get_CurrentProcessID)));

    rusage before{};
    rusage after{};
    getrusage(RUSAGE_SELF, &before);
    const long faults = Get(process, &IMemoryInfo::get_PageFaultCount);
    const String userTime = Get(process, &IProcessInfo::get_UserTime);
    getrusage(RUSAGE_SELF, &after);
    // The lower bound leaves out major faults and the upper one includes them, so the check holds
    // whether or not the profiler counts them.
    EXPECT_THAT(faults, testing::AllOf(testing::Ge(before.ru_minflt), testing::Le(after.ru_minflt + after.ru_majflt)));
    EXPECT_NEAR(AsLong(userTime.substr(userTime.rfind(u':') + 1)), after.ru_utime.tv_sec % 60, 1);
    // The fields are not padded: 0:0:7 matches and 0:0:07 does not. The test expects less than a
    // minute of kernel time.
    EXPECT_THAT(ToUtf8(Get(process, &IProcessInfo::get_KernelTime)), testing::MatchesRegex("0:0:[1-5]?[0-9]"));

    const double resident = Get(process, &IMemoryInfo::get_WorkingSetSize);
    // ps reports the resident size in units of 1024 bytes. The size may change between the two
    // readings, hence the wide tolerance.
    EXPECT_NEAR(resident, std::stod(RunCommand("ps -o rss= -p $PPID")) * 1024, resident / 4);
    EXPECT_OK(As<IMemoryInfo>(process)->EmptyWorkingSet());

    // Nepal's offset is 5:45, so a conversion that drops the minutes would show. The commands
    // below inherit the zone.
    setenv("TZ", "Asia/Kathmandu", true);
    const std::string created = ToUtf8(Get(process, &IProcessInfo::get_CreationTime));
    const int difference = std::stoi(
        RunCommand("echo $(( $(date -d " + created + " +%s) - $(date -d \"$(ps -o lstart= -p $PPID)\" +%s) ))"));
    // The created text holds a time of day, which date places on the current day. If midnight has
    // passed since the start, the difference is about 86400: 86401 gives 86403 % 86400 = 3, which
    // passes.
    EXPECT_LE((difference + 2) % 86'400, 4);
    // In C++ the remainder keeps the sign, so a difference of -50 would pass the check above as
    // -48; this one catches it.
    EXPECT_GE(difference, -2);

    const std::string self = std::filesystem::canonical("/proc/self/exe");
    EXPECT_THAT(ToUtf8(Get(process, &IDllInfo::get_ModuleReport)),
                testing::HasSubstr("services_tests\r\n\tFile Location : " + self + " (0x"));
    // A module is a file with an executable mapping. One file can be mapped several times, so the
    // paths are made unique before counting.
    EXPECT_EQ(Get(process, &IDllInfo::get_ModuleCount),
              std::stoi(RunCommand("awk '$2 ~ /x/ && $6 ~ /^\\// { print $6 }' /proc/$PPID/maps | sort -u | wc -l")));
}

}  // namespace
}  // namespace vemo::test
