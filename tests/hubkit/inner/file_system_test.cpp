/*
 * Checks wildcard matching of paths and the lookup of settings across registry hives.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "hubkit/file_system.h"
#include "hubkit/installation.h"
#include "vemo/platform/registry.h"

namespace vemo::test {
namespace {

// Only the last part of a path counts, so "/a.tmp/b" fails "*.tmp". Case is ignored, "*.*" needs
// no dot, and a semicolon separates alternatives.
TEST(FileSystem, Wildcards) {
    const std::tuple<StringView, StringView, bool> cases[] = {
        {u"/a/b.TMP", u"*.tmp", true}, {u"/a.tmp/b", u"*.tmp", false}, {u"plain", u"*.*", true},
        {u"abab", u"*a?", true},       {u"a", u"a?", false},           {u"x.bak", u"*.tmp; *.bak", true},
    };
    for (const auto& [text, pattern, matches] : cases)
        EXPECT_EQ(MatchesWildcard(text, pattern), matches) << ToUtf8(text);
}

TEST(Settings, BelowTheProductAreLookedForInTheUsersHiveToo) {
    ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, u"software\\vemo\\B").WriteDword(u"Number", 0x04030201));
    EXPECT_EQ(OpenVersionedRegKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VEMO\\b").ReadDword(u"number"), 0x04030201u);
}

}  // namespace
}  // namespace vemo::test
