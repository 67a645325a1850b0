/*
 * Runs eight threads on JSON objects that were created on other threads, to show that reading,
 * parsing and releasing them may happen elsewhere. No locks are used: at each moment a given
 * object or vector belongs to one thread, and RunOnThreads has to finish all its work before the
 * next step uses the results.
 */
#include "documents.h"

namespace vemo::test {
namespace {

TEST(Threads, EachTakesOverOnePartOfADocument) {
    constexpr int kThreads = 8;
    std::string text = "[";
    for (int i = 0; i < kThreads; ++i) text += R"({"point":[1.5,2],"name":"a"},)";
    // Replaces the comma behind the last element.
    text.back() = ']';
    const auto document = ArrayFrom(text);
    std::vector<ComPtr<IJSONObject>> parts(kThreads);
    for (int i = 0; i < kThreads; ++i) ASSERT_OK(document->GetValueAsObject(i, parts[i].put(), nullptr));
    // From here the parts are kept alive by the vector alone, not by their document.
    ASSERT_OK(document->DeleteAll());

    RunOnThreads(kThreads, [&](int index) {
        // Moving the pointer makes the last release happen on this thread.
        const ComPtr<IJSONObject> part = std::move(parts[index]);
        for (int round = 0; round < 200; ++round) EXPECT_OK(part->ParseString(Text(JsonOf(part))));
        EXPECT_EQ(JsonOf(part), R"({"point":[1.5,2],"name":"a"})");
    });
}

TEST(Threads, ParseWhileOthersReleaseWhatTheyParsed) {
    constexpr int kThreads = 8;
    constexpr int kDocuments = 100;
    const auto textOf = [](int thread, int document) {
        return R"({"thread":)" + std::to_string(thread) + R"(,"names":["n)" + std::to_string(document) + R"(","m"]})";
    };
    using Documents = std::vector<ComPtr<IJSONObject3>>;
    std::vector<Documents> first(kThreads);
    RunOnThreads(kThreads, [&](int index) {
        for (int i = 0; i < kDocuments; ++i) first[index].push_back(ObjectFrom(textOf(index, i)));
    });
    // Each thread parses anew while it reads and releases what another one parsed.
    std::vector<Documents> second(kThreads);
    RunOnThreads(kThreads, [&](int index) {
        // Thread 7 takes the results of thread 0, so each vector is read and emptied by exactly
        // one thread.
        const int other = (index + 1) % kThreads;
        for (int i = 0; i < kDocuments; ++i) {
            second[index].push_back(ObjectFrom(textOf(index, i)));
            EXPECT_EQ(JsonOf(first[other][i]), textOf(other, i));
            // Released right after its check, while other threads are still parsing.
            first[other][i] = nullptr;
        }
    });
    // Checked after the releases, which must not have touched the newer objects.
    for (int thread = 0; thread < kThreads; ++thread) {
        for (int i = 0; i < kDocuments; ++i) EXPECT_EQ(JsonOf(second[thread][i]), textOf(thread, i));
    }
}

}  // namespace
}  // namespace vemo::test
