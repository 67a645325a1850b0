/*
 * Has eight threads each walk the whole of kClasses, naming the class whose sample could not be
 * used.
 */
#include "classes.h"
#include "support/testing.h"

namespace vemo::test {
namespace {

TEST(EveryClass, IsCreatedUsedAndReleasedOnEightThreads) {
    RunOnThreads(8, [](int) {
        for (const ClassRow& row : kClasses) EXPECT_TRUE(UseSample(row.clsid)) << row.name;
    });
}

}  // namespace
}  // namespace vemo::test
