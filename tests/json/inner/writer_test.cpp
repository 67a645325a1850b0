/*
 * Checks that the escape flag reads back as VARIANT_TRUE or VARIANT_FALSE whatever number was
 * stored, and that it is still on after a reset.
 */
#include <gtest/gtest.h>

#include "json/writer/json_writer.h"
#include "support/results.h"

namespace vemo::test {
namespace {

// The escape flag is read back only through the writer's own class.
TEST(JSONWriter, KeepsItsEscapeFlagForThoseWhoReadItBack) {
    const auto writer = Make<JSONWriter>();
    EXPECT_EQ(writer->get_EscapeMode(nullptr), E_POINTER);
    const auto flag = [&] {
        VARIANT_BOOL escape = 7;
        EXPECT_OK(writer->get_EscapeMode(&escape));
        return escape;
    };
    EXPECT_EQ(flag(), VARIANT_TRUE);
    for (const VARIANT_BOOL given : {VARIANT_BOOL{1}, VARIANT_FALSE, VARIANT_BOOL{-2}}) {
        // Turning the flag on first means the VARIANT_FALSE read below can come only from the
        // second put.
        ASSERT_OK(writer->put_EscapeMode(VARIANT_TRUE));
        ASSERT_OK(writer->put_EscapeMode(given));
        EXPECT_EQ(flag(), VARIANT_FALSE) << given;
    }
    ASSERT_OK(writer->put_EscapeMode(VARIANT_TRUE));
    ASSERT_OK(writer->Reset());
    EXPECT_EQ(flag(), VARIANT_TRUE);
}

}  // namespace
}  // namespace vemo::test
