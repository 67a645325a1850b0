/*
 * Checks that numbers are read leniently from text, with signs, currency marks and units around
 * them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "hubkit/string_to_value.h"

namespace vemo::test {
namespace {

TEST(StringToValue, ReadsWhatPeopleWrite) {
    const std::pair<StringView, double> cases[] = {
        {u"  1,234.5 km", 1234.5}, {u"\u202D-$.5", -0.5}, {u"12 -", -12}, {u"+1.5e3", 1500},
        {u"12.5E", 12.5},          {u"1, 2", 1},          {u"x1", 0},     {u"", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(StringToValue(text), value) << ToUtf8(text);
    // With a comma as the decimal sign, the dot only groups digits, and the parentheses make the
    // amount negative.
    EXPECT_EQ(StringToValue(u"(€1.234,50)", u',', u'('), -1234.5);
    setenv("LC_ALL", "fr_CH", 1);
    EXPECT_EQ(StringToValue(u"CHF 1 234\u00A0567,5"), 1234567.5);
}

}  // namespace
}  // namespace vemo::test
