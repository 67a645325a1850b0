#include "documents.h"

namespace vemo::test {
namespace {

TEST(Threads, EachTakesOverOnePartOfADocument) {
    constexpr int kThreads = 8;
    std::string text = "[";
    for (int i = 0; i < kThreads; ++i) text += R"({"point":[1.5,2],"name":"a"},)";
    text.back() = ']';
    const auto document = ArrayFrom(text);
    std::vector<ComPtr<IJSONObject>> parts(kThreads);
    for (int i = 0; i < kThreads; ++i) ASSERT_OK(document->GetValueAsObject(i, parts[i].put(), nullptr));
    ASSERT_OK(document->DeleteAll());

    RunOnThreads(kThreads, [&](int index) {
        const ComPtr<IJSONObject> part = std::move(parts[index]);
        for (int round = 0; round < 200; ++round) EXPECT_OK(part->ParseString(Text(JsonOf(part))));
        EXPECT_EQ(JsonOf(part), R"({"point":[1.5,2],"name":"a"})");
    });
}

}  // namespace
}  // namespace vemo::test
