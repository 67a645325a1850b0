#include <gmock/gmock.h>
#include <sys/resource.h>

#include <filesystem>
#include <thread>

#include "support/testing.h"
#include "vemo/services.h"

namespace vemo::test {
namespace {

using namespace std::chrono_literals;

TEST(Profiler, TimersLeaveOutThePause) {
    const auto timers = Create<ITimerInfo2>(CLSID_Profiler);
    double seconds = 1;
    EXPECT_RESULT(timers->StopTimer(&seconds), E_FAIL);
    EXPECT_RESULT(timers->ResumeTimers(), E_FAIL);
    ASSERT_OK(timers->StartTimer());
    EXPECT_RESULT(timers->StartTimer(), E_FAIL);

    const LONG before = Get(timers, &ITimerInfo2::CreateTimer);
    ASSERT_OK(timers->PauseTimers());
    std::this_thread::sleep_for(30ms);
    EXPECT_GE(Get(timers, &ITimerInfo2::get_TimerElapsed, before), 0.03);
    const LONG during = Get(timers, &ITimerInfo2::CreateTimer);
    ASSERT_OK(timers->ResumeTimers());
    EXPECT_GE(Get(timers, &ITimerInfo2::LapTimer, during), 0);
    EXPECT_OK(timers->ReleaseTimer(before, &seconds));
    EXPECT_GE(Get(timers, &ITimerInfo::StopTimer) - seconds, 0.03);

    EXPECT_RESULT(timers->get_TimerElapsed(before, &seconds), E_FAIL);
    EXPECT_EQ(seconds, 0);
    EXPECT_RESULT(timers->LapTimer(2, nullptr), E_FAIL);
    EXPECT_EQ(Get(timers, &ITimerInfo2::CreateTimer), before);
    EXPECT_EQ(Get(timers, &ITimerInfo2::CreateTimer), 2);
}

TEST(Profiler, AgreesWithTheSystem) {
    const auto process = Create<IProcessInfo>(CLSID_Profiler);
    ULONG size = 1;
    LONG count = 1;
    EXPECT_RESULT(As<IMemoryInfo>(process)->get_QuotaPagedPoolUsage(&size), E_FAIL);
    EXPECT_RESULT(As<IDllInfo>(process)->get_ModuleCount(&count), E_FAIL);
    EXPECT_EQ(size + count, 0u);
    EXPECT_RESULT(process->put_ProcessID(0), E_POINTER);
    ASSERT_OK(process->put_ProcessID(Get(process, &IProcessInfo::get_CurrentProcessID)));

    rusage before{};
    rusage after{};
    getrusage(RUSAGE_SELF, &before);
    const long faults = Get(process, &IMemoryInfo::get_PageFaultCount);
    const String userTime = Get(process, &IProcessInfo::get_UserTime);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_THAT(faults, testing::AllOf(testing::Ge(before.ru_minflt), testing::Le(after.ru_minflt + after.ru_majflt)));
    EXPECT_NEAR(AsLong(userTime.substr(userTime.rfind(u':') + 1)), after.ru_utime.tv_sec % 60, 1);
    EXPECT_THAT(ToUtf8(Get(process, &IProcessInfo::get_KernelTime)), testing::MatchesRegex("0:0:[1-5]?[0-9]"));

    const double resident = Get(process, &IMemoryInfo::get_WorkingSetSize);
    EXPECT_NEAR(resident, std::stod(RunCommand("ps -o rss= -p $PPID")) * 1024, resident / 4);
    EXPECT_OK(As<IMemoryInfo>(process)->EmptyWorkingSet());

    setenv("TZ", "Asia/Kathmandu", true);
    const std::string created = ToUtf8(Get(process, &IProcessInfo::get_CreationTime));
    const int difference = std::stoi(
        RunCommand("echo $(( $(date -d " + created + " +%s) - $(date -d \"$(ps -o lstart= -p $PPID)\" +%s) ))"));
    EXPECT_LE((difference + 2) % 86'400, 4);
    EXPECT_GE(difference, -2);

    const std::string self = std::filesystem::canonical("/proc/self/exe");
    EXPECT_THAT(ToUtf8(Get(process, &IDllInfo::get_ModuleReport)),
                testing::HasSubstr("services_tests\r\n\tFile Location : " + self + " (0x"));
    EXPECT_EQ(Get(process, &IDllInfo::get_ModuleCount),
              std::stoi(RunCommand("awk '$2 ~ /x/ && $6 ~ /^\\// { print $6 }' /proc/$PPID/maps | sort -u | wc -l")));
}

}  // namespace
}  // namespace vemo::test
