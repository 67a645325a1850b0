/*
 * Drives JSON objects and arrays through their COM interfaces and compares result codes, values
 * and written text with what is expected. The usual path is to parse a text, read or change the
 * document, then write it again; the long random tests do the same steps on a plain list and
 * compare as they go. Several tests hold a document or a part of it across later parses, releases
 * or failed allocations, and others change a document from inside the stream it is being written
 * to. The tests share the member names `a` and `b`, and one of them changes the process
 * environment and sets it again at its end.
 */
#include <pthread.h>

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "documents.h"
#include "support/faults.h"

namespace vemo::test {
namespace {

const BSTR a = u"a"_bstr;
const BSTR b = u"b"_bstr;

/// What a typed getter finds in the member "a", starting from 7.
template <class I, class T>
std::optional<T> Found(const ComPtr<IJSONObject3>& object, HRESULT (I::*getter)(BSTR, T*, VARIANT_BOOL*) noexcept,
                       BSTR name = a) {
    // The 7 shows whether a getter wrote anything: a member that counts as found but has no number
    // to give leaves the 7 in place, and the tests of typed getters expect exactly that for an
    // empty value read as a double.
    T value = 7;
    // Starts non-zero, so a getter that forgets to write the flag is seen as having found
    // something.
    VARIANT_BOOL found = 1;
    Require((object.get()->*getter)(name, &value, &found));
    return found ? std::optional(value) : std::nullopt;
}

ComPtr<IJSONObject3> Holding(const VARIANT& value) {
    auto object = ObjectFrom();
    Require(object->AddVariant(a, value));
    return object;
}

String TextOf(const VARIANT& value) {
    // The characters are copied into a String before returning, because the view reads from
    // `text`, which ends with this function.
    BString text;
    Require(Holding(value)->GetValueAsString(a, text.put(), nullptr));
    return String(text.view());
}

/// Parses each text while the document of the one before it is held, running `between` after each parse, and checks
/// that every held document still writes its own text.
void ExpectEachHeldWhileTheNextIsParsed(const std::vector<std::string>& texts,
                                        const std::function<void()>& between = {}) {
    ComPtr<IJSONObject3> held;
    std::string heldText;
    for (std::size_t step = 0; step < texts.size(); ++step) {
        auto next = ObjectFrom(texts[step]);
        // Runs while both the held document and the new one are alive, so whatever it parses and
        // drops has to leave the two of them intact.
        if (between) between();
        // Nothing is held in the first round. Document n is checked after n + 1 was parsed, and
        // the last one after the loop, which is why `texts` must not be empty.
        if (held) {
            EXPECT_EQ(JsonOf(held), heldText) << step;
        }
        // The older document is let go here, after the parse and the check. Releasing it earlier
        // would free its memory before the next parse could wrongly take it.
        held = std::move(next);
        heldText = texts[step];
    }
    EXPECT_EQ(JsonOf(held), heldText);
}

TEST(Model, PythonReadsBackWhatItWrote) {
    // The script builds its document from a fixed seed, so the run that prints it and the run that
    // compares it make the same values. The test x - x == 0 drops NaN and the infinities, which
    // JSON cannot hold. The `units` string stops before 0xDC00, so it holds lone high surrogates
    // that never form a pair.
    WriteFile(ScratchPath("documents.py"), R"(
import json, random, struct, sys
random.seed(1)
bits = [struct.unpack('d', random.randbytes(8))[0] for _ in range(5000)]
document = {'any': [x for x in bits if x - x == 0] + [5e-324, 1.7976931348623157e308],
            'degrees': [random.uniform(-180, 180) / 10 ** (i % 6) for i in range(30000)],
            'short': [round(random.uniform(-1e6, 1e6), i % 12) for i in range(5000)],
            'whole': [s * (2 ** n + d) for n in range(63) for d in (-1, 0) for s in (1, -1)] + [2 ** 64 - 1],
            'units': ''.join(map(chr, range(0xDC00))), 'é\n😀': [None, True, False, '', {}, [[]]]}
if sys.argv[1:]: print(json.load(open(sys.argv[1])) == document, end='')
else: print(json.dumps(document, indent=1))
)");
    const auto object = ObjectFrom(RunCommand("python3 documents.py"));
    const auto stream = StreamOf();
    const auto writer = Create<IJSONWriter>(CLSID_JSONWriter);
    ASSERT_OK(writer->putref_OutputStream(stream.get()));
    ASSERT_OK(object->ToJSON(nullptr, writer.get()));
    WriteFile(ScratchPath("written.json"), BytesOf(*stream));
    // Python compares by value here: 1 equals 1.0 and the order of members does not count, so this
    // proves the values and not the spelling. The script prints with an empty end, hence no line
    // break after True.
    EXPECT_EQ(RunCommand("python3 documents.py written.json"), "True");
}

TEST(Model, NoCutDocumentParses) {
    const std::string text = R"([[],{"a":{},"b":[1.5,"x",[true]]} ,null])";
    // Takes each proper prefix from one character up to one short of the whole. Length 0 is left
    // out because an empty text is not an error for the parser, as the first case of the next test
    // shows for an object.
    for (std::size_t size = 1; size < text.size(); ++size)
        EXPECT_RESULT(ArrayFrom()->ParseString(Text(text.substr(0, size))), E_UNEXPECTED) << size;
}

TEST(Model, AFailedParseKeepsWhatWasRead) {
    // An empty or blank text leaves the old members alone, with S_OK and S_FALSE. Once there is
    // something to read, the old members are gone even when the text is refused at its first
    // character, as with [1]. Members read before the error stay, but a nested array that was cut
    // short is dropped whole, so the last case keeps `a` and has no `b`.
    const std::tuple<const char*, HRESULT, const char*> cases[] = {{"", S_OK, R"({"old":0})"},
                                                                   {" ", S_FALSE, R"({"old":0})"},
                                                                   {"[1]", E_UNEXPECTED, "{}"},
                                                                   {"{'':1}", E_UNEXPECTED, "{}"},
                                                                   {"{'a':1,'a':2}", E_FAIL, R"({"a":1})"},
                                                                   {"{'a':1,'b':[2,}", E_UNEXPECTED, R"({"a":1})"}};
    for (const auto& [text, result, kept] : cases) {
        const auto object = ObjectFrom("{'old':0}");
        // Fails before the document is touched: the first two cases still find `old` afterwards.
        EXPECT_RESULT(object->ParseJSON(nullptr), E_POINTER);
        EXPECT_RESULT(object->ParseString(Text(text)), result) << text;
        EXPECT_EQ(JsonOf(object), kept);
    }
}

TEST(Model, NestsFiveHundredLevels) {
    const auto nested = [](int levels) {
        return "{\"a\":" + std::string(levels, '[') + std::string(levels, ']') + '}';
    };
    // The outer object is not counted in `levels`, so the accepted text holds 501 containers, one
    // object around 500 arrays. One more array is refused.
    EXPECT_EQ(JsonOf(ObjectFrom(nested(500))), nested(500));
    EXPECT_RESULT(ObjectFrom()->ParseString(Text(nested(501))), E_FAIL);
    // Passing INT32_MIN as the second argument does not lift the limit: a text 100,000 arrays deep
    // must still come back as E_FAIL.
    EXPECT_RESULT(As<IJSONObjectEx>(ObjectFrom())->ReadFromReader(ReaderOf(nested(100'000)).get(), INT32_MIN), E_FAIL);
}

/// Runs `work` on a thread whose stack holds a few thousand frames.
void OnSmallStack(void (*work)()) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // Gives 262,144 bytes, which is what makes the depth used by the callers telling.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    // The function pointer travels through the void* argument and is cast back on the new thread,
    // so `work` has to be a plain function or a lambda without captures. The comma expression runs
    // it and then yields the null that a thread function must return.
    ASSERT_EQ(pthread_create(
                  &thread, &attributes, [](void* run) -> void* { return reinterpret_cast<void (*)()>(run)(), nullptr; },
                  reinterpret_cast<void*>(work)),
              0);
    // Waiting here keeps the test from ending before the work has, and the thread may not be used
    // after the join.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(Model, ReleasesAChainNestedByHandOnASmallStack) {
    OnSmallStack([] {
        ComPtr<IJSONArray> root = Create<IJSONArray>(CLSID_JSONArray);
        // A second reference to the same array. `root` keeps the whole chain alive while `inner`
        // walks down it.
        ComPtr<IJSONArray> inner = root;
        for (int level = 0; level < 100'000; ++level) {
            ComPtr<IJSONArray> nested;
            Require(inner->CreateElementArray(nested.put()));
            inner = std::move(nested);
        }
        // The deepest array is let go first. Otherwise this reference would keep it alive past the
        // release of the chain, and the last level would be freed apart from the rest.
        inner = nullptr;
        // Frees 100,000 nested arrays from the top. The stack has about 2.6 bytes for each level,
        // so a release that calls itself once a level would overflow it.
        root = nullptr;
    });
    OnSmallStack([] {
        ComPtr<IJSONObject> root = Create<IJSONObject>(CLSID_JSONObject);
        ComPtr<IJSONObject> inner = root;
        // Twice the depth of the arrays, which leaves about 1.3 bytes of stack for each object.
        for (int level = 0; level < 200'000; ++level) {
            ComPtr<IJSONObject> nested;
            Require(inner->CreateMemberObject(a, nested.put()));
            inner = std::move(nested);
        }
        inner = nullptr;
        root = nullptr;
    });
}

TEST(Model, ReplacingNeedsTheFlagAndTheType) {
    const auto object = As<IJSONObjectEx>(ObjectFrom());
    ASSERT_OK(object->AddDoubleWithPrecision(a, 1, 2));
    ASSERT_OK(object->AddNull(b));
    // 1 is not VARIANT_TRUE, so replacing stays off and the next add of `a` fails.
    ASSERT_OK(object->put_AllowReplace(1));
    EXPECT_RESULT(object->AddDouble(a, 2), E_FAIL);
    ASSERT_OK(object->put_AllowReplace(VARIANT_TRUE));
    // With replacing on, a number can still not take the place of one of another type: `a` holds a
    // double, so a long is refused. The three calls below fail for a null name, a precision of 128
    // and a date out of range, and the text checked later shows that none of them left a trace.
    EXPECT_RESULT(object->AddLong(a, 2), E_FAIL);
    EXPECT_RESULT(object->AddLong(nullptr, 2), E_FAIL);
    EXPECT_RESULT(object->AddDoubleWithPrecision(a, 2, 128), E_INVALIDARG);
    EXPECT_RESULT(object->AddDate(u"c"_bstr, 3e6), DISP_E_OVERFLOW);
    // The precision of 2 given when `a` was first added stays with the member through a
    // replacement, so 3.14159 is written as 3.14.
    EXPECT_OK(object->AddDouble(a, 3.14159));
    EXPECT_EQ(JsonOf(object), R"({"a":3.14,"b":null})");
    // Clearing keeps the member and sets it to null, while deleting takes it out, so a second
    // delete of `b` finds nothing and fails.
    EXPECT_OK(object->ClearMemberValue(a));
    EXPECT_OK(object->DeleteMember(b));
    EXPECT_RESULT(object->DeleteMember(b), E_INVALIDARG);
    EXPECT_EQ(JsonOf(object), R"({"a":null})");
}

TEST(Model, FindsMembersAtAnySize) {
    for (const LONG size : {3, 2000}) {
        const auto object = ObjectFrom();
        for (LONG i = 0; i < size; ++i) ASSERT_OK(object->AddLong(Text("key" + std::to_string(i)), i));
        // Case counts until it is switched off, so Key2 does not match key2.
        EXPECT_EQ(Found(object, &IJSONObject::GetValueAsLong, u"Key2"_bstr), std::nullopt);
        ASSERT_OK(object->put_CaseSensitive(1));  // Only VARIANT_TRUE is true.
        // Adding compares names exactly even while lookups ignore case: KEY2 is accepted next to
        // key2, whereas a second key1 is refused.
        EXPECT_OK(object->AddLong(u"KEY2"_bstr, -2));
        EXPECT_RESULT(object->AddLong(u"key1"_bstr, 0), E_FAIL);
        // A lookup without case takes the first match in order, not the exact one: key2 with 2
        // comes before KEY2 with -2. The delete below picks the same first match, after which KEY2
        // is what remains to be found.
        EXPECT_EQ(Found(object, &IJSONObject::GetValueAsLong, u"KEY2"_bstr), 2);
        EXPECT_OK(object->DeleteMember(u"Key2"_bstr));
        EXPECT_EQ(Found(object, &IJSONObject::GetValueAsLong, u"key2"_bstr), -2);
        BString name;
        // One member was added and one deleted, so the count is `size` again and the newest member
        // is last. With size 3 the names are key0, key1 and KEY2, and index 3 is out of range.
        EXPECT_OK(object->GetMemberAt(size - 1, name.put(), Variant().put()));
        EXPECT_EQ(name.view(), u"KEY2");
        EXPECT_RESULT(object->GetMemberAt(size, nullptr, nullptr), E_INVALIDARG);
    }
}

/// The members that an object must hold, in order, and the first of a name as the object compares names.
struct ReferenceMembers {
    bool caseSensitive;
    std::vector<std::pair<std::string, LONG>> members;

    // Compares byte by byte, which is enough for the ASCII names made below.
    static bool SameNoCase(std::string_view x, std::string_view y) {
        return std::ranges::equal(x, y, [](char p, char q) { return std::tolower(p) == std::tolower(q); });
    }
    // Adds pass `exact`, since they heed case whatever the flag says; deletes and lookups pass
    // false and follow the flag. The result is an iterator into `members`, so it must be used
    // before the list changes.
    auto Find(std::string_view name, bool exact) {
        return std::ranges::find_if(members, [&](const auto& member) {
            return exact || caseSensitive ? member.first == name : SameNoCase(member.first, name);
        });
    }
    std::string Json() const {
        std::string text = "{";
        for (const auto& [name, value] : members) text += '"' + name + "\":" + std::to_string(value) + ',';
        // Takes off the comma after the last member. An empty list leaves just the brace, of
        // length 1, which must stay.
        if (text.size() > 1) text.pop_back();
        return text + '}';
    }
};

// Adds, deletes, lookups and reads by index in a seeded random order, in objects that grow past the size at which names
// are indexed and shrink again, checked against a plain list. Names are compared now with case, now without, so that a
// delete with case takes any member of a group of names that are equal without it.
TEST(Model, ManyDeletesKeepOrderAndLookupsInEitherCase) {
    for (const VARIANT_BOOL allowReplace : {VARIANT_FALSE, VARIANT_TRUE}) {
        SCOPED_TRACE(testing::Message() << "replace " << allowReplace);
        // Both rounds start from the same seed, and replacing does not change which names are
        // present, so they run the same operations and differ only in how a repeated name is
        // treated.
        std::mt19937 random(7);
        const auto object = As<IJSONObjectEx>(ObjectFrom());
        ASSERT_OK(object->put_AllowReplace(allowReplace));
        ReferenceMembers expected{true, {}};
        // Names differ in the case of their first three letters, so that groups of them compare equal.
        const auto randomName = [&] {
            std::string name = "key" + std::to_string(random() % 300);
            for (int i = 0; i < 3; ++i) {
                // Three letters in either case give 8 spellings for each of 300 numbers, 2,400
                // names in all.
                if (random() % 4 == 0) name[i] = static_cast<char>(std::toupper(name[i]));
            }
            return name;
        };
        for (int step = 0; step < 12'000; ++step) {
            // Grow towards a few hundred members, then shrink towards none, and again.
            const bool growing = step / 1500 % 2 == 0;
            if (step % 200 == 0) {
                expected.caseSensitive = random() % 2 == 0;
                // The flag changes on a filled object, so lookups have to obey the new setting for
                // members that were added under the old one.
                ASSERT_OK(object->put_CaseSensitive(expected.caseSensitive ? VARIANT_TRUE : VARIANT_FALSE));
            }
            const auto choice = random() % 10;
            // Some deletes take the last member, which leaves no gap.
            const bool last = choice >= 5 && choice < 8 && random() % 3 == 0 && !expected.members.empty();
            // When case is ignored, the delete may still take an earlier member that equals the
            // last one's name. The reference list finds it in the same way.
            const std::string name = last ? expected.members.back().first : randomName();
            const BString text = Text(name);
            // Out of ten choices, growing stretches add on five and delete on three; shrinking
            // ones add on two and delete on six. One choice looks up a name and one reads by
            // index, in both.
            if (choice < (growing ? 5u : 2u)) {
                const auto value = static_cast<LONG>(step);
                const auto present = expected.Find(name, true);
                // A name that is already there, compared exactly, is an error unless replacing is
                // on. The values are longs throughout, so the type never stands in the way.
                const HRESULT wanted = present == expected.members.end() ? S_OK : allowReplace ? S_OK : E_FAIL;
                ASSERT_RESULT(object->AddLong(text, value), wanted) << step << name;
                if (present == expected.members.end())
                    expected.members.emplace_back(name, value);
                else if (allowReplace)
                    present->second = value;
            } else if (choice < 8) {
                const auto present = expected.Find(name, false);
                const bool there = present != expected.members.end();
                ASSERT_RESULT(object->DeleteMember(text), there ? S_OK : E_INVALIDARG) << step << name;
                // Erasing closes the gap, so later members move down one index, which the object
                // must do too.
                if (there) expected.members.erase(present);
            } else if (choice < 9) {
                const auto present = expected.Find(name, false);
                const auto found = Found(As<IJSONObject3>(object), &IJSONObject::GetValueAsLong, text);
                ASSERT_EQ(found, present == expected.members.end() ? std::nullopt : std::optional(present->second))
                    << step << name;
            } else if (!expected.members.empty()) {
                const std::size_t at = random() % expected.members.size();
                BString atName;
                Variant value;
                ASSERT_OK(object->GetMemberAt(static_cast<LONG>(at), atName.put(), value.put()));
                ASSERT_EQ(ToUtf8(atName.view()), expected.members[at].first) << step << ' ' << at;
                ASSERT_EQ(value.lVal, expected.members[at].second) << step << ' ' << at;
            }
            LONG count = -1;
            ASSERT_OK(object->get_Count(&count));
            ASSERT_EQ(count, static_cast<LONG>(expected.members.size())) << step;
            // The count is checked at every step, but walking all members and writing the text is
            // kept to 13 of the 12,000 steps, the multiples of 997.
            if (step % 997 != 0) continue;
            for (std::size_t i = 0; i < expected.members.size(); ++i) {
                BString at;
                Variant value;
                ASSERT_OK(object->GetMemberAt(static_cast<LONG>(i), at.put(), value.put()));
                ASSERT_EQ(ToUtf8(at.view()), expected.members[i].first) << step << ' ' << i;
                ASSERT_EQ(value.lVal, expected.members[i].second) << step << ' ' << i;
            }
            ASSERT_EQ(JsonOf(object), expected.Json()) << step;
        }
        ASSERT_EQ(JsonOf(object), expected.Json());
    }
}

// Appends, inserts, deletes anywhere and reads in a seeded random order, with stretches that append at the back and
// delete at the front, checked against a plain list.
TEST(Model, ManyDeletesKeepTheOrderOfAnArray) {
    std::mt19937 random(11);
    const auto array = As<IJSONArrayEx>(ArrayFrom());
    std::vector<LONG> expected;
    const auto json = [&] {
        std::string text = "[";
        for (const LONG value : expected) text += std::to_string(value) + ',';
        if (text.size() > 1) text.pop_back();
        return text + ']';
    };
    for (int step = 0; step < 20'000; ++step) {
        // Stretches of 2,000 steps repeat in threes: growing, then queue, then neither. Step 2,500
        // is in stretch 1, so it is a queue step.
        const bool queue = step / 2000 % 3 == 1;
        const bool growing = step / 2000 % 3 == 0;
        const auto value = static_cast<LONG>(step);
        const auto choice = random() % 10;
        // With 0 the index names an existing element and the list must not be empty, as the
        // remainder would divide by zero. With 1 the position just past the end is allowed too.
        const auto at = [&](std::size_t extra) { return static_cast<LONG>(random() % (expected.size() + extra)); };
        if (queue) {
            ASSERT_OK(array->AddLong(value));
            expected.push_back(value);
            // Half of the queue steps also delete the front element, so such a stretch adds about
            // 1,000 elements while the front keeps moving. The append comes first, so there is
            // always something to delete.
            if (choice < 5) {
                ASSERT_OK(array->DeleteAt(0));
                expected.erase(expected.begin());
            }
        } else if (choice < (growing ? 4u : 2u)) {
            // Five choices in ten add an element in both kinds of stretch outside the queue: 4
            // appends and 1 insert while `growing`, 2 appends and 3 inserts otherwise.
            ASSERT_OK(array->AddLong(value));
            expected.push_back(value);
        } else if (choice < 5) {
            const LONG index = at(1);
            // Despite its name, SetValueAt puts a new element in front of the one at `index` and
            // overwrites nothing; an index equal to the count appends.
            ASSERT_OK(array->SetValueAt(index, Variant(value)));
            expected.insert(expected.begin() + index, value);
        } else if (choice < 8 && !expected.empty()) {
            // Choice 5 deletes the front, 6 the back and 7 a random element, so both ends are hit
            // far more often than chance would.
            const LONG index = choice == 5 ? 0 : choice == 6 ? static_cast<LONG>(expected.size()) - 1 : at(0);
            ASSERT_OK(array->DeleteAt(index)) << step;
            expected.erase(expected.begin() + index);
        } else if (!expected.empty()) {
            const LONG index = at(0);
            Variant got;
            ASSERT_OK(array->GetValue(index, got.put()));
            ASSERT_EQ(got.lVal, expected[index]) << step << ' ' << index;
        }
        LONG count = -1;
        ASSERT_OK(array->get_Count(&count));
        ASSERT_EQ(count, static_cast<LONG>(expected.size())) << step;
        if (step % 499 == 0) {
            ASSERT_EQ(JsonOf(array), json()) << step;
        }
    }
    // The count itself is one past the last index, so the delete is refused and the text below
    // stays as it was.
    EXPECT_RESULT(array->DeleteAt(static_cast<LONG>(expected.size())), E_INVALIDARG);
    ASSERT_EQ(JsonOf(array), json());
}

// Small objects and large ones are read by different paths; a name repeated in either follows the flags alike.
TEST(Model, ARepeatedNameFollowsTheFlagsInObjectsOfAnySize) {
    struct Case {
        int size;
        std::string repeat;
        HRESULT kept, replaced;
        std::string member;
    };
    // A number may replace a number when the flag is on, but a string may not, so the third case
    // fails either way and needs no text. M1 differs from m1 in case and is therefore a new name,
    // accepted under both settings, with m1 keeping its 1.
    for (const auto& [size, repeat, kept, replaced, member] : std::vector<Case>{
             {3, R"("m1":9)", E_FAIL, S_OK, R"("m1":9)"},
             {30, R"("m1":9)", E_FAIL, S_OK, R"("m1":9)"},
             {30, R"("m1":"x")", E_FAIL, E_FAIL, ""},
             {30, R"("M1":9)", S_OK, S_OK, R"("m1":1)"},
         }) {
        std::string members = R"("m0":0)";
        for (int i = 1; i < size; ++i) members += ",\"m" + std::to_string(i) + "\":" + std::to_string(i);
        std::string deep;
        // Puts the object under test inside 20 pairs of object and array, 40 containers deep.
        for (int i = 0; i < 20; ++i) deep += R"({"k":[)";
        std::string text = deep + R"({"o":{)" + members + ',' + repeat + "}}";
        for (int i = 0; i < 20; ++i) text += "]}";
        for (const VARIANT_BOOL allow : {VARIANT_FALSE, VARIANT_TRUE}) {
            const auto object = As<IJSONObjectEx>(ObjectFrom());
            ASSERT_OK(object->put_AllowReplace(allow));
            EXPECT_RESULT(As<IJSONObject>(object)->ParseString(Text(text)), allow ? replaced : kept) << size << repeat;
            if (FAILED(allow ? replaced : kept)) continue;
            const std::string written = JsonOf(object);
            // The replaced value must stand directly after m0, which shows that a replacement
            // keeps the member's place and does not move it to the end.
            EXPECT_NE(written.find(R"({"o":{"m0":0,)" + member), std::string::npos) << written;
            // The M1 member may appear in the one case that repeats the name in another case, and
            // must not appear in the others.
            EXPECT_EQ(written.find(R"("M1":9)") != std::string::npos, repeat.starts_with(R"("M)")) << written;
        }
    }
}

// Parts of a parsed document are made when they are first asked for.
TEST(Model, ReadingPartsSurvivesEveryFailedAllocation) {
    std::string text = R"({"o":{"a":[1,{"b":2.5}],"c":{"d":[[]]}},"w":{"m0":[0])";
    for (int i = 1; i < 30; ++i) text += ",\"m" + std::to_string(i) + "\":[" + std::to_string(i) + "]";
    text += R"(},"deep":)";
    for (int i = 0; i < 20; ++i) text += R"({"k":[)";
    text += "1";
    for (int i = 0; i < 20; ++i) text += "]}";
    text += '}';
    const String expected = ToUtf16(text);
    // The documents are created inside the work, so a run begins afresh and frees what the
    // previous one had. Each step hands its failure code back, while kWrongResult marks a call
    // that reported success but gave the wrong outcome.
    SweepAllocations([&] {
        ComPtr<IJSONObject> object, part, inner;
        ComPtr<IJSONArray> elements;
        ComPtr<IEnumJSONObject> objects;
        VARIANT_BOOL found = VARIANT_FALSE;
        BString name, written;
        Variant value;
        RETURN_IF_FAILED(CreateInstanceAs(object, CLSID_JSONObject));
        RETURN_IF_FAILED(object->ParseString(Text(text)));
        RETURN_IF_FAILED(object->GetValueAsObject(u"o"_bstr, part.put(), &found));
        // A null part after a success code would mean that a failure was swallowed and reported as
        // "not found".
        if (!part) return kWrongResult;
        RETURN_IF_FAILED(part->GetMemberAt(0, name.put(), &value));
        RETURN_IF_FAILED(part->GetValueAsObject(u"c"_bstr, inner.put(), &found));
        RETURN_IF_FAILED(object->GetValueAsObject(u"deep"_bstr, inner.put(), &found));
        // `inner` starts at the first of the 20 nested objects, so 19 rounds reach the last, whose
        // array holds the 1. A missing level leaves `inner` null, which ends the loop and is
        // caught below.
        for (int i = 0; i < 19 && inner; ++i) {
            RETURN_IF_FAILED(inner->GetValueAsArray(u"k"_bstr, elements.put(), &found));
            RETURN_IF_FAILED(elements->GetValueAsObject(0, inner.put(), &found));
        }
        if (!inner) return kWrongResult;
        RETURN_IF_FAILED(Query<IJSONTraversal>(object)->GetObjectEnumerator(objects.put()));
        // Having made some parts and left others as parsed, the document must still write the very
        // text it was read from.
        RETURN_IF_FAILED(object->ToJSONString(nullptr, written.put()));
        return written.view() == expected ? S_OK : kWrongResult;
    });
}

// The parts of a parsed document share its memory, which must last as long as any part that a caller holds.
TEST(Model, PartsOutliveTheirDocumentAndItsNextParse) {
    std::string wide = R"({"s":"w\"q")";
    for (int i = 0; i < 30; ++i) wide += ",\"m" + std::to_string(i) + "\":[\"t" + std::to_string(i) + "\"]";
    wide += '}';
    const std::string deep = std::string(20, '[') + R"("d")" + std::string(20, ']');
    const std::string text = R"({"o":{"a":["x","y\n",{"b":"z"}],"wide":)" + wide + R"(,"deep":)" + deep + R"(}})";
    auto object = ObjectFrom(text);
    ComPtr<IJSONObject> part;
    ASSERT_OK(object->GetValueAsObject(u"o"_bstr, part.put(), nullptr));
    ComPtr<IJSONObject> inner;
    ASSERT_OK(part->GetValueAsObject(u"wide"_bstr, inner.put(), nullptr));
    Variant text0;
    VARIANT_BOOL found = VARIANT_FALSE;
    ASSERT_OK(inner->GetValue(u"s"_bstr, &text0, &found));
    // The next parse replaces the content and the line after it drops the document, so from here
    // on `part` and `inner` alone keep the old text's memory alive.
    ASSERT_OK(object->ParseString(u"{\"n\":\"new\"}"_bstr));
    object = nullptr;

    // The string handed out is the caller's own: it is freed with the variant.
    ASSERT_EQ(text0.vt, VT_BSTR);
    EXPECT_EQ(View(text0.bstrVal), u"w\"q");
    EXPECT_EQ(JsonOf(part), R"({"a":["x","y\n",{"b":"z"}],"wide":)" + wide + R"(,"deep":)" + deep + '}');
    ASSERT_OK(inner->DeleteMember(u"m0"_bstr));
    ASSERT_OK(part->DeleteMember(u"deep"_bstr));
    // `inner` was taken from `part`, so it must go on working once its parent is gone; the escaped
    // quote in `s` is read again to prove it.
    part = nullptr;
    BString kept;
    ASSERT_OK(inner->GetValueAsString(u"s"_bstr, kept.put(), &found));
    EXPECT_EQ(kept.view(), u"w\"q");
    ASSERT_OK(inner->ClearMemberValue(u"s"_bstr));
    EXPECT_EQ(Get(inner, &IJSONObject::IsValueNull, u"s"_bstr), VARIANT_TRUE);
    ComPtr<IJSONArray> last;
    ASSERT_OK(inner->GetValueAsArray(u"m29"_bstr, last.put(), &found));
    // Leaves one small array as the last holder of anything from the first parse.
    inner = nullptr;
    EXPECT_EQ(JsonOf(last), R"(["t29"])");
}

TEST(Model, TextsOfEveryLengthSurviveTheDocumentsParsedAfterThem) {
    // Each document is parsed while the one before it is held, and another is parsed and dropped in between, so that
    // a parse that took memory still in use, or copied a name or string short or long, shows in the text.
    const auto textOf = [](std::size_t length) {
        // The letter é takes two bytes, so the result can be one byte longer than asked: a length
        // of 4 gives "abcé", 5 bytes but 4 UTF-16 units.
        std::string units;
        for (std::size_t i = 0; units.size() < length; ++i)
            units += i % 7 == 3 ? "\u00e9" : std::string(1, 'a' + i % 26);
        return units;
    };
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= 140; ++length) {
        // Names get one byte more than `length` because the parser refuses an empty name. The
        // second string shrinks as the first grows, so long and short texts meet in one document.
        texts.push_back(R"({")" + textOf(length + 1) + R"(":")" + textOf(length) + R"(","n":[")" +
                        textOf(140 - length) + R"(",{")" + textOf(length % 9 + 1) + R"(":1}]})");
    }
    ExpectEachHeldWhileTheNextIsParsed(
        texts, [] { ObjectFrom(R"({"other":"document","with":["strings","of","its","own"]})"); });
}

TEST(Model, DocumentsOfEverySizeFollowEachOther) {
    // Sizes from far below a parse's smallest first block to far above its largest, in an order where each parse
    // follows documents smaller, a little larger and much larger than itself, each held while the next is parsed.
    const auto textOf = [](std::size_t units, std::size_t seed) {
        std::string text = R"({"seed":)" + std::to_string(seed) + R"(,"items":[)";
        // Writes at least one item whatever the size, so there is always a trailing comma for the
        // closing bracket to overwrite.
        for (std::size_t i = 0; i == 0 || text.size() < units; ++i) {
            text += i % 5 == 4 ? R"({"k)" + std::to_string(i) + R"(":)" + std::to_string(i) + "},"
                               : '"' + std::string(i % 41 + 1, static_cast<char>('a' + (i + seed) % 26)) + "\",";
        }
        text.back() = ']';
        return text + '}';
    };
    constexpr std::size_t kSizes[] = {20, 300, 350, 600, 700, 1'200, 2'500, 9'000, 22'000, 40'000, 120'000};
    std::vector<std::string> texts;
    // 5 and 11 share no factor, so 11 steps visit each size once, in the order 20, 1,200, 120,000,
    // 700, 40,000, 600 and so on. The seed shifts the letters, so texts of the same size still
    // differ and a mix-up would show.
    for (std::size_t step = 0; step < 60; ++step) texts.push_back(textOf(kSizes[step * 5 % std::size(kSizes)], step));
    ExpectEachHeldWhileTheNextIsParsed(texts);
}

TEST(Model, AnObjectOutgrowsTheRoomOfTheOneBefore) {
    const std::string longName(100, 'n');
    const std::string text = R"({"a":{"x":"1"},"b":{")" + longName + R"(":"2"},"c":{"p":"3","q":[4]},"d":{}})";
    const auto object = ObjectFrom(text);
    EXPECT_EQ(JsonOf(object), text);
    EXPECT_OK(object->DeleteMember(b));
    // An empty name is accepted when a member is added by a call, although a parsed text may not
    // contain one.
    EXPECT_OK(object->AddNull(u""_bstr));
    EXPECT_OK(object->DeleteMember(u""_bstr));
    // `b` was deleted before, so it comes back as a new member at the end and not in its old
    // place.
    EXPECT_OK(object->AddLong(b, 5));
    EXPECT_EQ(JsonOf(object), R"({"a":{"x":"1"},"c":{"p":"3","q":[4]},"d":{},"b":5})");
}

TEST(Model, AnArrayKeepsItsCaseFlagAsGiven) {
    const auto array = As<IJSONArrayEx>(ArrayFrom());
    // The array hands back the raw 1, yet the object parsed inside it gets VARIANT_FALSE, since 1
    // is not VARIANT_TRUE, and so finds `a` under the name A.
    ASSERT_OK(array->put_CaseSensitive(1));
    EXPECT_EQ(Get(array, &IJSONArrayEx::get_CaseSensitive), 1);
    ASSERT_OK(array->ParseString(u"[{\"a\":1}]"_bstr));
    ComPtr<IJSONObject> inner;
    ASSERT_OK(As<IJSONArray>(array)->GetValueAsObject(0, inner.put(), nullptr));
    EXPECT_EQ(Get(inner, &IJSONObject::get_CaseSensitive), VARIANT_FALSE);
    EXPECT_EQ(Get(inner, &IJSONObject::MemberExists, u"A"_bstr), VARIANT_TRUE);

    // Its other switch is converted, and on only for VARIANT_TRUE.
    ASSERT_OK(array->put_AllowReplace(1));
    EXPECT_EQ(Get(array, &IJSONArrayEx::get_AllowReplace), VARIANT_FALSE);
    // Replacing is off, so the second `a` is refused.
    EXPECT_RESULT(array->ParseString(u"[{\"a\":1,\"a\":2}]"_bstr), E_FAIL);
}

TEST(Model, FlagsTravelToNestedValues) {
    const auto object = ObjectFrom("{'a':[{'b':1}]}");
    // Both flags are set after the parse, but before the nested array and object are asked for,
    // which must still receive them.
    ASSERT_OK(object->put_CaseSensitive(VARIANT_FALSE));
    ASSERT_OK(As<IJSONObjectEx>(object)->put_AllowReplace(VARIANT_TRUE));
    ComPtr<IJSONArray> array;
    ComPtr<IJSONObject> inner;
    ASSERT_OK(object->GetValueAsArray(a, array.put(), nullptr));
    ASSERT_OK(array->GetValueAsObject(0, inner.put(), nullptr));
    EXPECT_EQ(Get(inner, &IJSONObject::MemberExists, u"B"_bstr), VARIANT_TRUE);
    EXPECT_OK(inner->AddLong(b, 2));
    // The change made through `inner` shows in the outer text, so the part handed out is the
    // document's own and not a copy.
    EXPECT_EQ(JsonOf(object), R"({"a":[{"b":2}]})");
}

TEST(Model, TypedGettersConvertOrFindNothing) {
    const auto null = Holding(Variant());
    // Null answers differ by type: a boolean reads as false, double and float count as found but
    // leave the caller's 7 untouched, and long and date are not found at all.
    EXPECT_EQ(Found(null, &IJSONObject::GetValueAsBoolean), VARIANT_FALSE);
    EXPECT_EQ(Found(null, &IJSONObject::GetValueAsDouble), 7);
    EXPECT_EQ(Found(null, &IJSONObject3::GetValueAsFloat), 7);
    EXPECT_EQ(Found(null, &IJSONObject::GetValueAsLong), std::nullopt);
    EXPECT_EQ(Found(null, &IJSONObject::GetValueAsDate), std::nullopt);
    EXPECT_EQ(Found(Holding(Variant(2.5)), &IJSONObject::GetValueAsLong), 2);
    // A value the target type cannot hold is reported as not found and not as an error: -1 has no
    // unsigned form, and NaN is neither true nor false.
    EXPECT_EQ(Found(Holding(Variant(-1)), &IJSONObject2::GetValueAsUInt64), std::nullopt);
    EXPECT_EQ(Found(Holding(Variant(double{NAN})), &IJSONObject::GetValueAsBoolean), std::nullopt);
    EXPECT_TRUE(std::isnan(*Found(Holding(Variant(u"nan")), &IJSONObject3::GetValueAsFloat)));
    EXPECT_EQ(Found(ObjectFrom("{'a':{}}"), &IJSONObject::GetValueAsDouble), std::nullopt);
    // A plain number read as a date counts milliseconds since 1970: 1,709,208,000,000 / 86,400,000
    // is 19,782.5 days, and 25,569 days lie between the DATE epoch and 1970, which gives 45351.5.
    EXPECT_EQ(Found(ObjectFrom("{'a':1709208000000}"), &IJSONObject::GetValueAsDate), 45351.5);
    EXPECT_EQ(Found(Holding(Variant(VT_DATE, 45351.5)), &IJSONObject::GetValueAsDate), 45351.5);

    // An index beyond the elements is not an error, only nothing found.
    const auto array = ArrayFrom("[1]");
    for (const LONG index : {-1, 1}) {
        LONG number = 7;
        double real = 7;
        BString text;
        ComPtr<IJSONObject> object;
        VARIANT_BOOL found[4] = {1, 1, 1, 1};
        EXPECT_OK(array->GetValueAsLong(index, &number, &found[0]));
        EXPECT_OK(array->GetValueAsDouble(index, &real, &found[1]));
        EXPECT_OK(array->GetValueAsString(index, text.put(), &found[2]));
        EXPECT_OK(array->GetValueAsObject(index, object.put(), &found[3]));
        for (const VARIANT_BOOL each : found) EXPECT_EQ(each, VARIANT_FALSE) << index;
    }

    EXPECT_EQ(TextOf(Variant(true)), u"true");
    EXPECT_EQ(TextOf(Variant(VT_NULL, 0)), u"null");
    // A whole day is written without a time. 0.5 is noon on the first day of the DATE scale,
    // 12/30/1899, and 2958466 is the day after 12/31/9999, which has no text.
    EXPECT_EQ(TextOf(Variant(VT_DATE, 45351.0)), u"2/29/2024");
    EXPECT_EQ(TextOf(Variant(VT_DATE, 0.5)), u"12/30/1899 12:00:00 PM");
    EXPECT_EQ(TextOf(Variant(VT_DATE, 2958466.0)), u"<?>");
    setenv("LC_ALL", "de_DE", 1);  // Texts follow the user's locale; numbers read from texts do not.
    EXPECT_EQ(TextOf(Variant(2.5)), u"2,5");
    EXPECT_EQ(Found(Holding(Variant(u"2.5")), &IJSONObject::GetValueAsDouble), 2.5);
    // The variable belongs to the whole process, so it is set to C again for the tests that run
    // after this one.
    setenv("LC_ALL", "C", 1);
}

TEST(Model, ReadsIsoDates) {
    const auto array = ArrayFrom("['2024-02-29', '2024-02-29T06:00:00.000+01:00', '2023-02-29', '2024-02-29T', null]");
    // The offset +01:00 does not move the time: 06:00 is 6/24, so 45351.25. A day that does not
    // exist and a T with no time after it give nothing, and null keeps its own type. There are
    // five elements but six expectations, so the last one reads past the end.
    const std::pair<VARTYPE, DATE> expected[] = {{VT_DATE, 45351}, {VT_DATE, 45351.25}, {}, {}, {VT_NULL, 0}, {}};
    for (LONG i = 0; const auto& [type, date] : expected) {
        Variant value;
        VARIANT_BOOL found;
        EXPECT_OK(array->GetValueAsDateEx(i++, VT_DATE, &value, &found));
        // The index was already advanced by the call above, so a failure message shows the
        // element's index plus one.
        EXPECT_EQ(std::tuple(found != 0, value.vt, value.date), std::tuple(type != VT_EMPTY, type, date)) << i;
    }
}

TEST(Model, ElementsMoveWithTheirHints) {
    const auto array = As<IJSONArrayEx>(ArrayFrom("[1, 2.0, 0.1" + std::string(254, '0') + "]"));
    // Inserts before element 0, giving four elements, so index 4 on the next line appends. With
    // five elements index 6 is then out of range.
    EXPECT_OK(array->SetValueAt(0, Variant(u"first")));
    EXPECT_OK(array->SetValueAt(4, Variant(2.0)));
    EXPECT_RESULT(array->SetValueAt(6, Variant()), E_INVALIDARG);
    EXPECT_OK(array->DeleteAt(1));
    EXPECT_RESULT(array->DeleteAt(-1), E_INVALIDARG);
    EXPECT_RESULT(array->GetValue(4, Variant().put()), E_INVALIDARG);
    // The parsed 2.0 keeps its decimal after moving to another index, while the 2.0 added by a
    // call is written as 2. The long run of zeros after 0.1 is not written.
    EXPECT_EQ(JsonOf(array), R"(["first",2.0,0.1,2])");
}

TEST(Model, WidensNumbersAndLeavesOutStrangers) {
    Variant decimal;
    ASSERT_OK(decimal.ConvertFrom(Variant(u"-1.25"), VT_DECIMAL));
    const auto array = ArrayFrom();
    // The return codes are not looked at; the text at the end decides. The stream and the plain
    // unknown object leave no element in it, not even a null.
    array->AddVariant(decimal);
    array->AddVariant(Variant(VT_UI4, UINT32_MAX));
    array->AddVariant(Variant(StreamOf("{}").get()));
    array->AddVariant(Variant(Create<IUnknown>(CLSID_UID).get()));
    array->AddUInt64(UINT64_MAX);
    EXPECT_EQ(JsonOf(array), "[-1.25,4294967295,18446744073709551615]");
}

TEST(Model, RawTextBecomesAnObjectOnlyWhenItIsOne) {
    const auto object = As<IJSONObjectEx>(ObjectFrom());
    object->AddUnknown(a, StreamOf("{ 'x' : 1 }").get());
    object->AddUnknown(u"empty"_bstr, StreamOf().get());
    object->AddUnknown(b, StreamOf("[ 1 ]").get());
    // Text given as a stream is written exactly as it stands, with its blanks and single quotes,
    // and an empty stream drops its member.
    EXPECT_EQ(JsonOf(object), R"({"a":{ 'x' : 1 },"b":[ 1 ]})");
    Variant value;
    VARIANT_BOOL found;
    // Reading is what turns the stream under `a` into a parsed object, so it is written in normal
    // form afterwards. `b` holds an array and stays a stream; `value` holds the result for `b`
    // after the loop, as it is read last.
    for (const BSTR name : {a, b}) EXPECT_OK(object->GetValue(name, &value, &found));
    EXPECT_TRUE(Query<IStream>(ObjectOf(value)));
    EXPECT_EQ(JsonOf(object), R"({"a":{"x":1},"b":[ 1 ]})");
}

TEST(Model, OptionsShapeTheText) {
    const auto options = Create<IPropertySet>(CLSID_PropertySet);
    options->SetProperty(u"WriteFormatted"_bstr, Variant(u"true"));
    // With -1 the text is still indented, by two blanks a level, whereas the 0 set further down
    // gives line breaks without any blanks. The word "true" is accepted as a switch, and one
    // decimal turns 1.26 into 1.3.
    options->SetProperty(u"IndentLevel"_bstr, Variant(-1));
    options->SetProperty(u"MaxDecimals"_bstr, Variant(SHORT{1}));
    EXPECT_EQ(JsonOf(ObjectFrom("{'a':1.26}"), options.get()), "{\n  \"a\" : 1.3\n}");
    options->SetProperty(u"IndentLevel"_bstr, Variant(0));
    // MaxDecimals is still 1, yet a number written with an exponent keeps both decimals: 126e-2
    // becomes 1.26.
    EXPECT_EQ(JsonOf(ArrayFrom("[126e-2]"), options.get()), "[\n1.26\n]");
}

/// A memory stream that runs `onWrite` before its first write.
class WatchedStream final : public Implements<IStream> {
public:
    explicit WatchedStream(std::function<void()> onWrite) : m_onWrite(std::move(onWrite)) {}

    HRESULT Read(void* buffer, ULONG size, ULONG* read) noexcept override { return m_inner->Read(buffer, size, read); }
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) noexcept override {
        // The hook is moved out before it runs, so it runs once even if it causes another write to
        // this stream. Write is noexcept, so an exception from the hook would end the process.
        if (m_onWrite) std::exchange(m_onWrite, nullptr)();
        return m_inner->Write(buffer, size, written);
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept override {
        return m_inner->Seek(move, origin, position);
    }
    HRESULT SetSize(ULARGE_INTEGER size) noexcept override { return m_inner->SetSize(size); }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) noexcept override {
        return m_inner->CopyTo(target, size, read, written);
    }
    HRESULT Commit(DWORD flags) noexcept override { return m_inner->Commit(flags); }
    HRESULT Revert() noexcept override { return m_inner->Revert(); }
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) noexcept override {
        return m_inner->LockRegion(offset, size, type);
    }
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) noexcept override {
        return m_inner->UnlockRegion(offset, size, type);
    }
    HRESULT Stat(STATSTG* status, DWORD flag) noexcept override { return m_inner->Stat(status, flag); }
    HRESULT Clone(IStream** clone) noexcept override { return m_inner->Clone(clone); }

    const ComPtr<IMemoryBlobStream>& Inner() const noexcept { return m_inner; }

private:
    std::function<void()> m_onWrite;
    ComPtr<IMemoryBlobStream> m_inner = StreamOf();
};

// A host may read the document while it is being written, from the stream that takes the text. A parsed container
// that it asks for then is made anew, and the write that was reading it fails rather than leave out what it held.
TEST(Model, AContainerAskedForWhileItIsWrittenFailsTheWrite) {
    // The 40 strings of 2,000 letters bring the text past 80,000 characters. The first write has
    // to come while `a` is still being read, or the hook would have nothing to disturb.
    std::string text = R"({"a":[)";
    for (int i = 0; i < 40; ++i)
        text += '"' + std::string(2000, 'a' + i % 26) + R"(",{"k":[)" + std::to_string(i) + "]},";
    text.back() = ']';
    text += '}';
    const auto object = ObjectFrom(text);
    const auto stream = Make<WatchedStream>([&] {
        ComPtr<IJSONArray> part;
        Require(object->GetValueAsArray(a, part.put(), nullptr));
    });
    const auto writer = Create<IJSONWriter>(CLSID_JSONWriter);
    ASSERT_OK(writer->putref_OutputStream(stream.get()));
    EXPECT_RESULT(object->ToJSON(nullptr, writer.get()), E_FAIL);
    // Asked for before, it is written whole.
    const auto again = Make<WatchedStream>(nullptr);
    const auto next = Create<IJSONWriter>(CLSID_JSONWriter);
    ASSERT_OK(next->putref_OutputStream(again.get()));
    ASSERT_OK(object->ToJSON(nullptr, next.get()));
    // Compared inside EXPECT_TRUE, so a failure does not print two texts of 80,000 characters.
    EXPECT_TRUE(BytesOf(*again->Inner()) == text);
}

// A host that empties the document from its stream while the document is written to it.
TEST(Model, ADocumentEmptiedWhileItIsWrittenFailsTheWrite) {
    std::string text = R"({"a":[)";
    for (int i = 0; i < 40; ++i)
        text += '"' + std::string(2000, 'a' + i % 26) + R"(",{"k":[)" + std::to_string(i) + "]},";
    text.back() = ']';
    text += R"(,"b":{"c":[1,2]}})";
    for (const bool unpacked : {false, true}) {
        const auto object = ObjectFrom(text);
        // In the second round `a` has been asked for and released beforehand, so the write goes
        // over a made container instead of a parsed one. Both must notice that the document was
        // emptied.
        if (unpacked) {
            ComPtr<IJSONArray> part;
            ASSERT_OK(object->GetValueAsArray(a, part.put(), nullptr));
        }
        const auto stream = Make<WatchedStream>([&] { Require(object->DeleteAll()); });
        const auto writer = Create<IJSONWriter>(CLSID_JSONWriter);
        ASSERT_OK(writer->putref_OutputStream(stream.get()));
        EXPECT_RESULT(object->ToJSON(nullptr, writer.get()), E_FAIL) << unpacked;
        EXPECT_EQ(JsonOf(object), "{}") << unpacked;
    }
}

TEST(Model, TraversalIsASnapshotAndSurvivesACycle) {
    const auto top = ObjectFrom("{'a':{'b':{}},'n':1,'c':[{'d':1},[{'e':2}]]}");
    // The object now contains itself, so writing it could never end and has to fail.
    ASSERT_OK(top->AddJSONObject(u"self"_bstr, top.get()));
    EXPECT_RESULT(top->ToJSONString(nullptr, BString().put()), E_FAIL);
    const auto objects = Get(top, &IJSONTraversal::GetObjectEnumerator);
    // Emptying `top` also breaks the reference it holds to itself, without which it would never be
    // freed. The enumerator was taken before, so it still knows the nested objects.
    ASSERT_OK(top->DeleteAll());
    std::string texts;
    for (ComPtr<IJSONObject> object; objects->Next(object.put()) == S_OK;) texts += JsonOf(object);
    // Parents come before their children, in member order. `top` is listed once in spite of the
    // cycle, and as {} because it was emptied in the meantime.
    EXPECT_EQ(texts, R"({}{"b":{}}{}{"d":1}{"e":2})");
}

TEST(Model, SurvivesEveryFailedAllocation) {
    std::string text = R"({"raw":[1,2,3,"four\n",{"x":[]}])";
    for (int i = 0; i < 30; ++i) text += ",\"m" + std::to_string(i) + "\":1.5";
    text += '}';
    // Built once outside the work and shared by its runs, which is why each run has to move it
    // back to the start before reading.
    const auto stream = StreamOf(text);
    const String expected = ToUtf16(text);
    SweepAllocations([&] {
        ComPtr<IJSONReader> reader;
        ComPtr<IJSONObject> object;
        BString written;
        RETURN_IF_FAILED(CreateInstanceAs(reader, CLSID_JSONReader));
        RETURN_IF_FAILED(CreateInstanceAs(object, CLSID_JSONObject));
        RETURN_IF_FAILED(stream->Seek(0, STREAM_SEEK_SET, nullptr));
        RETURN_IF_FAILED(reader->ReadFromStream(stream.get()));
        RETURN_IF_FAILED(object->ParseJSON(reader.get()));
        RETURN_IF_FAILED(object->ToJSONString(nullptr, written.put()));
        // A run that reports success must have written the full text; a lost member counts as a
        // wrong result.
        return written.view() == expected ? S_OK : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
