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

}  // namespace
}  // namespace vemo::test
