#include <array>
#include <tuple>

#include "times.h"

namespace vemo::test {
namespace {

TEST(TimeZoneFactory, EachThreadBuildsOnTheSharedTables) {
    RunOnThreads(8, [](int index) {
        const auto factory = Factory();
        EXPECT_EQ(Get(factory, &ITimeZoneFactory::QueryFirstIanaID), u"Etc/UTC");
        EXPECT_EQ(Get(factory, &ITimeZoneFactory::IsLocaleInstalled, LOCALE_ENGLISH_US), VARIANT_TRUE);
        for (int i = 0; i < 64; ++i) {
            const int hours = 1 + (index + i) % 9;
            const BString id = Text("Etc/GMT+" + std::to_string(hours));
            const auto instant =
                InstantAt("2020-07-01", Get(factory, &ITimeZoneFactory::CreateTimeReferenceFromIanaID, id.get()));
            ASSERT_OK(instant->ProjectToTimeReference(IanaReference("system").get()));
            EXPECT_EQ(Get(Get(instant, &ITimeInstant::get_Time), &ITime::get_Hour), hours);
        }
    });
}

/// The first skipped time of a process reads tzdata's source once for every thread, and each zone splits its offsets
/// once for every thread.
TEST(Projection, ThreadsShareTheFirstReadingOfTzdataSource) {
    const std::array<std::tuple<const char*, const char*, const char*>, 4> skipped{
        {{"Asia/Tehran", "1977-03-21T23:30", "1977-03-21T20:00:00"},
         {"Iran", "1977-03-21T23:30", "1977-03-21T20:00:00"},
         {"Europe/Berlin", "1945-05-24T02:30", "1945-05-24T00:30:00"},
         {"Pacific/Rarotonga", "1978-11-12T00:30", "1978-11-12T10:30:00"}}};
    RunOnThreads(8, [&](int index) {
        for (std::size_t i = 0; i < skipped.size(); ++i) {
            const auto& [id, local, utc] = skipped[(i + static_cast<std::size_t>(index)) % skipped.size()];
            const auto time = TimeAt(local);
            ASSERT_OK(IanaReference(id)->ProjectToUTC(time.get()));
            EXPECT_EQ(Iso(time), utc) << id;
        }
    });
}

}  // namespace
}  // namespace vemo::test
