#include <gtest/gtest.h>

#include <set>

#include "messages/soap/element_factory.h"

namespace vemo::test {
namespace {

/// A text of its own for each number below 100,000, of 6 to 32 units.
String Numbered(std::size_t i) {
    String text = u"v00000" + String(i % 27, u'x');
    for (std::size_t at = 5; i > 0; --at, i /= 10) text[at] = static_cast<char16_t>(u'0' + i % 10);
    return text;
}

// A factory made for a small document grows its table many times over; every text must keep its one copy through that.
TEST(ElementFactory, StoresEachShortTextOnceThroughEveryGrowth) {
    ElementFactory factory;
    factory.ReserveFor(100);
    std::vector<BSTR> first;
    for (std::size_t i = 0; i < 20'000; ++i) first.push_back(factory.Intern(Numbered(i)));
    for (std::size_t i = 0; i < first.size(); ++i) {
        const String text = Numbered(i);
        ASSERT_EQ(View(first[i]), text);
        ASSERT_EQ(factory.Intern(text), first[i]) << i;
        ASSERT_EQ(factory.InternName(text), first[i]) << i;
        ASSERT_EQ(factory.Intern(text, ElementFactory::HashOf(text)), first[i]) << i;
    }
    EXPECT_EQ(std::set<BSTR>(first.begin(), first.end()).size(), first.size());
}

TEST(ElementFactory, TellsApartTextsThatDifferInOneUnitOrInTheirLength) {
    using namespace std::literals;
    ElementFactory factory;
    // Texts of each length up to past two words, apart by one unit at the start, in the middle or at the end.
    const StringView texts[] = {u""sv,
                                u"\0"sv,
                                u"\0\0"sv,
                                u"ab"sv,
                                u"ab\0"sv,
                                u"abc"sv,
                                u"abd"sv,
                                u"xbc"sv,
                                u"abcde"sv,
                                u"abXde"sv,
                                u"abcdefg"sv,
                                u"abcXefg"sv,
                                u"abcdefgh"sv,
                                u"abcdefgi"sv,
                                u"abcdefgh\0"sv,
                                u"abcdXfghi"sv,
                                u"abcdefghi"sv,
                                u"Xbcdefghijklm"sv,
                                u"abcdefghijklm"sv,
                                u"abcdefgXijklm"sv,
                                u"\xD800\xDC00"sv};
    std::set<BSTR> copies;
    for (const StringView text : texts) {
        const BSTR copy = factory.Intern(text);
        EXPECT_EQ(View(copy), text);
        EXPECT_EQ(copy[text.size()], u'\0');
        copies.insert(copy);
    }
    EXPECT_EQ(copies.size(), std::size(texts));
    for (const StringView text : texts) EXPECT_EQ(copies.count(factory.InternName(text)), 1u);
}

TEST(ElementFactory, CopiesALongerTextEachTime) {
    ElementFactory factory;
    const String shared(ElementFactory::kLongestSharedText, u'x');
    const String longer(ElementFactory::kLongestSharedText + 1, u'x');
    EXPECT_EQ(factory.Intern(shared), factory.InternName(shared));
    const BSTR copy = factory.Intern(longer);
    EXPECT_EQ(View(copy), longer);
    EXPECT_NE(factory.Intern(longer), copy);
    EXPECT_NE(factory.InternName(longer), copy);
}

}  // namespace
}  // namespace vemo::test
