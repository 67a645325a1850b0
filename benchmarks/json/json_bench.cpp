/*
 * Builds two JSON texts of about 5 MB and 10,000 small ones, then sets our reader, model and
 * writer against RapidJSON and nlohmann. Each large document is kept both as text, for the peers,
 * and as a stream, for our side, so both read the same bytes. Before the parse rows against
 * RapidJSON and the walk rows, both sides count what they read into a Census, and a difference
 * ends the program. The memory rows have to run first, since later work changes the heap that they
 * start from.
 */
#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/writer.h>

#include <nlohmann/json.hpp>
#include <random>
#include <span>

#include "harness/harness.h"
#include "vemo/json.h"

namespace vemo::bench {
namespace {

using PeerTree = rapidjson::GenericDocument<rapidjson::UTF16<char16_t>>;
using PeerUtf8Tree = rapidjson::Document;  // UTF-8, on its pool allocator
using PooledTree =
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>, rapidjson::MemoryPoolAllocator<>>;
// Rounds each number exactly as the digits say, at some cost in speed. Without it the peer's last
// bits could differ from ours, and the sums in Census are compared with no tolerance.
constexpr unsigned kPeerFlags = rapidjson::kParseFullPrecisionFlag;
// In bytes. The generators test it before adding a record, so a text ends up longer by at most one
// record and the closing brackets.
constexpr std::size_t kDocumentSize = 5'000'000;

/// Parcels: a few attributes and a ring of a dozen points each.
std::string FeatureCollection() {
    // The fixed seed makes each run of the program build the same text, so results can be compared
    // between runs.
    std::mt19937 random(1);
    std::uniform_real_distribution<double> degrees(-90, 90);
    std::string text = R"({"type":"FeatureCollection","features":[)";
    for (int id = 0; text.size() < kDocumentSize; ++id) {
        // Doubled braces are fmt's escape for a single one. Adding 100 to a value from -90 to 90
        // keeps the area positive.
        text += fmt::format(R"({{"type":"Feature","id":{0},"properties":{{"name":"Parcel {0}","area":{1:.2f},)"
                            R"("zoned":true,"owner":null}},"geometry":{{"type":"Polygon","coordinates":[[)",
                            id, degrees(random) + 100);
        // The plain {} prints the shortest digits that read back as the same double, often 16 or
        // 17 of them, so number parsing weighs heavily in this document.
        for (int i = 0; i < 12; ++i) text += fmt::format("[{},{}],", degrees(random) * 2, degrees(random));
        // The comma after the last point becomes the bracket that closes the ring. The text added
        // next closes the coordinates, the geometry and the feature.
        text.back() = ']';
        text += "]}},";
    }
    // Replaces the last feature's comma. There is at least one feature, because the opening text
    // is far shorter than the wanted size.
    text.back() = ']';
    return text + '}';
}

/// Records of prose, with some escapes and some letters beyond ASCII.
std::string Articles() {
    constexpr std::string_view kWords[] = {"the",    "river",    "crosses", "northern", "boundary", "of",
                                           "survey", "district", "and",     "follows",  "road",     "towards",
                                           "old",    "harbour",  "in",      "valley"};
    // Raw strings, so the backslashes reach the JSON text and the parsers have to undo real
    // escapes.
    constexpr std::string_view kRareWords[] = {"Zürich", R"(\"bench mark\")", R"(end.\n)", "東京"};
    std::mt19937 random(2);
    // The remainder of 25 is 0 for about one word in 25, and that one comes from the rare words.
    // The generator is captured by reference, so successive calls give different prose.
    const auto prose = [&](int words) {
        std::string text;
        while (words-- > 0) (text += random() % 25 ? kWords[random() % 16] : kRareWords[random() % 4]) += ' ';
        return text;
    };
    std::string text = R"({"items":[)";
    while (text.size() < kDocumentSize)
        text += fmt::format(R"({{"title":"{}","owner":"{}","description":"{}"}},)", prose(5), prose(2), prose(60));
    text.back() = ']';
    return text + '}';
}

/// What both sides must agree on after reading a document.
struct Census {
    // Member names are counted apart from string values. The others are booleans and nulls.
    std::size_t objects = 0, arrays = 0, names = 0, strings = 0, numbers = 0, others = 0;
    std::size_t units = 0;  ///< Of the names and strings, in UTF-16.
    // Compared exactly, so both sides must add the numbers in the same order: floating-point sums
    // depend on it.
    double sum = 0;

    bool operator==(const Census&) const = default;

    // Counts UTF-16 units without converting: each byte that starts a character adds one, and the
    // start of a four-byte character adds another. The two bytes of "ü" give 1, the six of "東京"
    // give 2. The cast matters where char is signed, since no byte would then reach 0xF0.
    void Text(std::string_view utf8) {
        for (const char byte : utf8) {
            const auto unit = static_cast<unsigned char>(byte);
            units += (unit & 0xC0) != 0x80;
            units += unit >= 0xF0;  // A pair of surrogates.
        }
    }
};

// Turns a difference in any field into a failed call, which ends the program.
void Agree(const Census& ours, const Census& peer) { Check(ours == peer ? S_OK : E_FAIL); }

// The stream is shared between runs, and the previous read left its position at the end. Without
// the seek, a second run would find nothing to read.
ComPtr<IJSONReader> ReaderOn(IStream& stream) {
    auto reader = Create<IJSONReader>(CLSID_JSONReader);
    Check(stream.Seek(0, STREAM_SEEK_SET, nullptr));
    Check(reader->ReadFromStream(&stream));
    return reader;
}

// Makes a new reader and a new object for each call, so a row that times it pays for creating
// both. The temporary reader lives until ParseJSON has returned.
ComPtr<IJSONObject> Parse(IStream& stream) {
    auto object = Create<IJSONObject>(CLSID_JSONObject);
    Check(object->ParseJSON(ReaderOn(stream).get()));
    return object;
}

// Declared ahead because the overloads call one another: objects and arrays pass their values
// here, and this one passes nested containers back.
void Count(const VARIANT& value, Census& census);

void Count(IJSONObject& object, Census& census) {
    ++census.objects;
    LONG count = 0;
    Check(object.get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        // Declared inside the loop so that each call fills an empty name and value, and the
        // previous ones are released.
        BString name;
        Variant value;
        Check(object.GetMemberAt(i, name.put(), &value));
        ++census.names;
        census.units += name.view().size();
        Count(value, census);
    }
}

void Count(IJSONArray& array, Census& census) {
    ++census.arrays;
    LONG count = 0;
    Check(array.get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        Variant value;
        Check(array.GetValue(i, &value));
        Count(value, census);
    }
}

void Count(const VARIANT& value, Census& census) {
    // Nested objects and arrays both arrive as VT_UNKNOWN, so only asking for the interfaces tells
    // them apart. Anything that has neither ends the program.
    if (value.vt == VT_UNKNOWN) {
        if (const auto object = Query<IJSONObject>(value.punkVal)) return Count(*object, census);
        if (const auto array = Query<IJSONArray>(value.punkVal)) return Count(*array, census);
        Check(E_FAIL);
    }
    if (value.vt == VT_BSTR) {
        ++census.strings;
        census.units += View(value.bstrVal).size();
        return;
    }
    Variant number;
    // Booleans and empty values are sorted out before the conversion, which would accept them:
    // true would become -1 and be summed as a number. The conversion brings integers and doubles
    // to one type. Strings have returned above, since a text such as "12" would convert too.
    if (value.vt == VT_BOOL || value.vt == VT_NULL || value.vt == VT_EMPTY ||
        FAILED(VariantChangeTypeEx(&number, &value, 0, 0, VT_R8))) {
        ++census.others;
        return;
    }
    ++census.numbers;
    census.sum += number.dblVal;
}

// Has to sort values as Count does, or Agree fails. It fits only the UTF-8 trees, because
// Census::Text expects UTF-8.
template <class Value>
void CountPeer(const Value& value, Census& census) {
    if (value.IsObject()) {
        ++census.objects;
        for (const auto& member : value.GetObject()) {
            ++census.names;
            census.Text({member.name.GetString(), member.name.GetStringLength()});
            CountPeer(member.value, census);
        }
    } else if (value.IsArray()) {
        ++census.arrays;
        for (const auto& element : value.GetArray()) CountPeer(element, census);
    } else if (value.IsString()) {
        ++census.strings;
        census.Text({value.GetString(), value.GetStringLength()});
    } else if (value.IsNumber()) {
        ++census.numbers;
        census.sum += value.GetDouble();
    } else {
        ++census.others;
    }
}

/// Takes every name and string, as a reader of a REST answer does.
Census TakeAll(IStream& stream) {
    const auto reader = Query<IJSONReader3>(ReaderOn(stream));
    Census census;
    HRESULT result = reader->Read();
    // Any result but S_OK ends the loop. Check then tells a failure from a success code that marks
    // the end.
    while (result == S_OK) {
        LONG type = vemoJSONNoToken;
        Check(reader->get_TokenType(&type));
        if (type != vemoJSONString) {
            result = reader->Read();
            continue;
        }
        BString text;
        VARIANT_BOOL isName = VARIANT_FALSE;
        Check(reader->IsInPropertyName(&isName));
        // The call that takes the text also moves the reader on, so its result stands in for that
        // of Read. Another Read here would skip a token.
        result = isName ? reader->ReadPropertyNameEx(VARIANT_TRUE, text.put())
                        : reader->ReadStringEx(VARIANT_TRUE, text.put());
        ++(isName ? census.names : census.strings);
        census.units += text.view().size();
    }
    Check(result);
    return census;
}

/// The same of a UTF-8 reader, which hands its handler each name and string decoded.
struct PeerTaker : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, PeerTaker> {
    // The text is counted at once, since the reader may reuse its memory after the call. Returning
    // true lets the parse go on. Numbers and containers go to the base handler and stay 0, just as
    // TakeAll leaves them, so the two results can be equal.
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        ++census.names;
        census.Text({text, length});
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        ++census.strings;
        census.Text({text, length});
        return true;
    }
    Census census;
};

Census PeerTakeAll(const std::string& text) {
    rapidjson::StringStream input(text.c_str());
    PeerTaker handler;
    rapidjson::Reader reader;
    Check(reader.Parse<kPeerFlags>(input, handler).IsError() ? E_FAIL : S_OK);
    return handler.census;
}

// Reads UTF-8 and stores UTF-16, so this tree holds its text in the same encoding as our BSTR
// strings.
void PeerParse(const std::string& text, PeerTree& tree) {
    Check(tree.Parse<kPeerFlags, rapidjson::UTF8<>>(text.c_str()).HasParseError() ? E_FAIL : S_OK);
}

struct Document {
    Document(std::string label, std::string json) : name(std::move(label)), text(std::move(json)) {
        // Made from the member, as the parameter has been moved from by now. The stream holds its
        // own copy of the bytes.
        stream = StreamOf(text);
    }

    std::string name;
    std::string text;
    ComPtr<IMemoryBlobStream> stream;
};

// Each model is dropped as soon as it is built, but the peak has been reached by then. With a
// limit of 2, ours may take 200 MiB where the peer takes 100.
void MeasureMemory(const Document& document) {
    Report(document.name + ": memory of the model", PeakMemory([&] { DoNotOptimize(Parse(*document.stream)); }),
           "nlohmann", PeakMemory([&] { DoNotOptimize(nlohmann::json::parse(document.text)); }), "MiB", CostAtMost(2));
}

void MeasureMemory(std::span<const Document> documents) {
    const double ours = PeakMemory([&] {
        // Keeps both models alive together, so that the peak covers their sum and not just the
        // larger one.
        std::vector<ComPtr<IJSONObject>> models;
        for (const Document& document : documents) models.push_back(Parse(*document.stream));
        DoNotOptimize(models);
    });
    const double peer = PeakMemory([&] {
        std::vector<PeerTree> trees(documents.size());
        for (std::size_t i = 0; i < documents.size(); ++i) PeerParse(documents[i].text, trees[i]);
        DoNotOptimize(trees);
    });
    Report("memory of the model, both documents", ours, "RapidJSON UTF-16", peer, "MiB", CostAtMost(1.5));
}

void PeerParse(const std::string& text, PeerUtf8Tree& tree) {
    Check(tree.Parse<kPeerFlags>(text.c_str()).HasParseError() ? E_FAIL : S_OK);
}

// One operation is both documents, one after the other, with each model dropped before the next is
// parsed.
void MeasureParsing(std::span<const Document> documents) {
    const Side parse{[&] {
        for (const Document& document : documents) DoNotOptimize(Parse(*document.stream));
    }};
    const Side peerParse{[&] {
        for (const Document& document : documents) {
            PeerUtf8Tree tree;
            PeerParse(document.text, tree);
        }
    }};
    // Checked outside the timing, so the row pays only for parsing.
    for (const Document& document : documents) {
        Census ours;
        Count(*Parse(*document.stream), ours);
        PeerUtf8Tree tree;
        PeerParse(document.text, tree);
        Census peer;
        CountPeer(tree, peer);
        Agree(ours, peer);
    }
    // A speed of 0.8 lets ours take 1.25 times as long: 100 ms against the peer's 80.
    Compare("parse, both documents, into the model", parse, "RapidJSON UTF-8", peerParse, SpeedAtLeast(0.8));
}

void MeasureReading(const Document& document) {
    Compare(document.name + ": parse", {[&] { DoNotOptimize(Parse(*document.stream)); }}, "nlohmann",
            {[&] { DoNotOptimize(nlohmann::json::parse(document.text)); }}, SpeedAtLeast(3));
    Agree(TakeAll(*document.stream), PeerTakeAll(document.text));
    Compare(document.name + ": walk, taking names and strings", {[&] { DoNotOptimize(TakeAll(*document.stream)); }},
            "RapidJSON SAX UTF-8", {[&] { DoNotOptimize(PeerTakeAll(document.text)); }}, SpeedAtLeast(1));
}

void MeasureWriting(const Document& document) {
    // Parsed once, ahead of the timing. Both sides then write from a finished model into memory
    // that is new for each run.
    const auto object = Parse(*document.stream);
    const Side write{[&] {
        const auto writer = Create<IJSONWriter>(CLSID_JSONWriter);
        Check(writer->CreateMemoryStream());
        Check(object->ToJSON(nullptr, writer.get()));
    }};
    // The UTF-16 tree makes the peer convert to UTF-8 while it writes.
    PeerTree tree;
    PeerParse(document.text, tree);
    const Side peerWrite{[&] {
        rapidjson::StringBuffer bytes;
        rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF16<char16_t>> writer(bytes);
        Check(tree.Accept(writer) ? S_OK : E_FAIL);
    }};
    Compare(document.name + ": write", write, "RapidJSON", peerWrite, SpeedAtLeast(0.8));
}

/// Answers of a service, each a page of a few records, about 1 KB.
std::vector<std::string> SmallAnswers(int count) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> degrees(-90, 90);
    std::vector<std::string> answers;
    for (int page = 0; page < count; ++page) {
        std::string text = fmt::format(R"({{"page":{},"more":true,"items":[)", page);
        // Ids start at six times the page, so page 2 begins with 12. Records are added until the
        // text has 900 bytes, which leaves it somewhat longer.
        for (int id = page * 6; text.size() < 900; ++id) {
            text += fmt::format(R"({{"id":{0},"name":"Parcel {0}","area":{1:.2f},"zoned":{2},"owner":null,)"
                                R"("position":{{"x":{3},"y":{4}}},"tags":["survey","north"]}},)",
                                id, degrees(random) + 100, id % 3 == 0, degrees(random) * 2, degrees(random));
        }
        text.back() = ']';
        answers.push_back(text + '}');
    }
    return answers;
}

void MeasureSmallDocuments() {
    constexpr int kCount = 10'000;
    const std::vector<std::string> answers = SmallAnswers(kCount);
    std::vector<ComPtr<IMemoryBlobStream>> streams(kCount);
    for (int i = 0; i < kCount; ++i) streams[i] = StreamOf(answers[i]);
    // One reader serves all the documents and is pointed at the next stream each time, unlike in
    // Parse. Only the object is new for each document.
    const auto reader = Create<IJSONReader>(CLSID_JSONReader);
    const auto parse = [&](int i) {
        Check(streams[i]->Seek(0, STREAM_SEEK_SET, nullptr));
        Check(reader->ReadFromStream(streams[i].get()));
        auto object = Create<IJSONObject>(CLSID_JSONObject);
        Check(object->ParseJSON(reader.get()));
        return object;
    };
    // The fastest use of the peer: one buffer for all its pools, since each tree is dropped before the next.
    std::vector<char> values(64 << 10);
    // When a buffer runs out, its allocator goes on with memory from the heap, so a larger
    // document still parses, only more slowly.
    std::vector<char> stack(16 << 10);
    // The tree lives in allocators that are local to the call, so the caller looks at it through
    // `use` and must not keep it. The allocators are declared first so that they outlive the tree.
    const auto peerParse = [&](int i, auto use) {
        rapidjson::MemoryPoolAllocator<> valueAllocator(values.data(), values.size());
        rapidjson::MemoryPoolAllocator<> stackAllocator(stack.data(), stack.size());
        PooledTree tree(&valueAllocator, stack.size(), &stackAllocator);
        Check(tree.Parse<kPeerFlags>(answers[i].c_str()).HasParseError() ? E_FAIL : S_OK);
        use(tree);
    };
    for (const int i : {0, kCount - 1}) {
        Census ours;
        Count(*parse(i), ours);
        Census peer;
        peerParse(i, [&](const PooledTree& tree) { CountPeer(tree, peer); });
        Agree(ours, peer);
    }
    // Captured by reference, so the counters carry on from run to run. A run makes kCount calls
    // and therefore takes each document once.
    int next = 0;
    int peerNext = 0;
    Compare(
        "10,000 documents of about 1 KB, parse each", Repeat(kCount, [&] { DoNotOptimize(parse(next++ % kCount)); }),
        "RapidJSON UTF-8",
        Repeat(kCount, [&] { peerParse(peerNext++ % kCount, [](const PooledTree& tree) { DoNotOptimize(tree); }); }),
        SpeedAtLeast(0.9));
}

/// Every member of a large object deleted by name, in the order of addition, against adding them to a new object.
void MeasureDeleting() {
    constexpr LONG kMembers = 100'000;
    std::vector<BString> names;
    // Converted ahead of time, so that neither side is timed for making the names.
    for (LONG i = 0; i < kMembers; ++i) names.emplace_back(ToUtf16("member " + std::to_string(i)));
    const auto fill = [&](IJSONObject& object) {
        for (LONG i = 0; i < kMembers; ++i) Check(object.AddLong(names[i], i));
    };
    const auto count = [](IJSONObject& object) {
        LONG members = -1;
        Check(object.get_Count(&members));
        return members;
    };
    const auto object = Create<IJSONObject>(CLSID_JSONObject);
    // Filled for the first run. The hook below refills it after each run, outside the timing, so
    // deletion starts from a full object again.
    fill(*object);
    const Side deleting{[&] {
                            for (const BString& name : names) Check(object->DeleteMember(name));
                        },
                        1,
                        [&] {
                            if (count(*object) != 0) return std::string("members were left");
                            fill(*object);  // For the next run.
                            return std::string();
                        }};
    // Keeps the new object alive past the end of the run, so that its release is not timed. The
    // hook takes it out, counts its members and drops it.
    ComPtr<IJSONObject> added;
    const Side adding{[&] {
                          added = Create<IJSONObject>(CLSID_JSONObject);
                          fill(*added);
                      },
                      1,
                      [&] { return count(*std::exchange(added, nullptr)) == kMembers ? "" : "members are missing"; }};
    // If each deletion searched or moved the remaining members, 100,000 of them would take about 5
    // billion steps and go far past this limit.
    Compare("delete each of 100,000 members by name", deleting, "adding them", adding, CostAtMost(3));
}

}  // namespace

void RunBenchmarks() {
    // The first is mostly numbers and small containers, the second mostly text. Both must outlive
    // the calls below, which only borrow them.
    const Document documents[] = {{"features", FeatureCollection()}, {"strings", Articles()}};
    // Before anything has grown the heap.
    for (const Document& document : documents) MeasureMemory(document);
    MeasureMemory(documents);
    MeasureParsing(documents);
    MeasureSmallDocuments();
    MeasureDeleting();
    for (const Document& document : documents) {
        MeasureReading(document);
        MeasureWriting(document);
    }
}

}  // namespace vemo::bench
