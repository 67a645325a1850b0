/*
 * Eight threads classify the same two arrays at once, each round through a classifier of its own.
 * Both methods split the six values after 3, so the same breaks hold for odd and even threads.
 */
#include "classification.h"

namespace vemo::test {
namespace {

TEST(Methods, ShareOneHistogramBetweenThreads) {
    const Variant values = ArrayOf(Values{1, 2, 3, 10, 11, 12});
    const Variant frequencies = ArrayOf(Frequencies(6, 1));
    RunOnThreads(8, [&](int index) {
        for (int round = 0; round < 50; ++round) {
            const auto method = Create<IClassifyGEN>(index % 2 ? CLSID_NaturalBreaks : CLSID_Quantile);
            LONG classes = 2;
            ASSERT_OK(method->Classify(values, frequencies, &classes));
            ASSERT_EQ(BreaksOf(method), (Values{1, 3, 12}));
        }
    });
}

}  // namespace
}  // namespace vemo::test
