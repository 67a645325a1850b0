/*
 * Runs number, currency and scale formats on eight threads at once under a German locale, while
 * the threads also save to the registry.
 */
#include "formatting.h"

namespace vemo::test {
namespace {

TEST(FormatThreads, ShareLocalesAndTheRegistry) {
    const ScopedLocale locale("de_DE");
    RunOnThreads(8, [](int index) {
        const auto numeric = Numeric(2, Grouped);
        const auto currency = Create<INumberFormat>(CLSID_CurrencyFormat);
        for (int i = 0; i < 50; ++i) {
            const double value = index * 1000 + i + 0.25;
            EXPECT_EQ(Value(numeric, Text(numeric, value)), value);
            EXPECT_EQ(Value(currency, Text(currency, value)), value);
            const auto scales = Create<IScaleFormat>(CLSID_ScaleFormat);
            EXPECT_EQ(Get(scales, &IScaleFormat::ScaleToString, 24000), u"1:24.000");
            // Saves once per thread, thread 3 on pass 3, so that saves fall between other threads'
            // creations.
            if (i != index) continue;
            EXPECT_OK(scales->SaveToRegistry());
        }
    });
}

}  // namespace
}  // namespace vemo::test
