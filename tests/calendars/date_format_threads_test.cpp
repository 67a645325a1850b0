/*
 * Eight threads format the same dates, each through a date format of its own, and the test passes
 * if all eight texts are equal and not empty.
 */
#include "support/testing.h"
#include "vemo/calendars.h"

namespace vemo::test {
namespace {

/// The threads race to load the same locales, calendars and Persian new years.
TEST(DateFormatThreads, FirstUseOnManyThreadsGivesOneResult) {
    std::array<String, 8> texts;
    RunOnThreads(texts.size(), [&](int index) {
        const auto format = Create<IDateFormat>(CLSID_DateFormat);
        Require(format->put_FormatString(u"F"_bstr));
        for (const auto* locale : {u"pl-PL", u"ko-KR", u"ar-EG"}) {
            Require(format->put_LocaleName(BString(locale)));
            for (LONG calendar = 1; calendar <= 23; ++calendar) {
                Require(format->put_Calendar(calendar));
                // The dates run from 30000.5 in steps of 999 to 49980.5, so a calendar adds 21
                // texts. A thread appends to its own string, which needs no lock.
                for (DATE date = 30'000.5; date < 50'000; date += 999)
                    texts[index] += Get(format, &INumberFormat::ValueToString, date);
            }
        }
    });
    EXPECT_FALSE(texts.front().empty());
    EXPECT_EQ(std::ranges::count(texts, texts.front()), texts.size());
}

}  // namespace
}  // namespace vemo::test
