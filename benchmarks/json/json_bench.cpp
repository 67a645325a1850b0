#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <nlohmann/json.hpp>
#include <random>

#include "harness/harness.h"
#include "vemo/json.h"

namespace vemo::bench {
namespace {

using PeerTree = rapidjson::GenericDocument<rapidjson::UTF16<char16_t>>;
constexpr unsigned kPeerFlags = rapidjson::kParseFullPrecisionFlag;
constexpr std::size_t kDocumentSize = 5'000'000;

/// Parcels: a few attributes and a ring of a dozen points each.
std::string FeatureCollection() {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> degrees(-90, 90);
    std::string text = R"({"type":"FeatureCollection","features":[)";
    for (int id = 0; text.size() < kDocumentSize; ++id) {
        text += fmt::format(R"({{"type":"Feature","id":{0},"properties":{{"name":"Parcel {0}","area":{1:.2f},)"
                            R"("zoned":true,"owner":null}},"geometry":{{"type":"Polygon","coordinates":[[)",
                            id, degrees(random) + 100);
        for (int i = 0; i < 12; ++i) text += fmt::format("[{},{}],", degrees(random) * 2, degrees(random));
        text.back() = ']';
        text += "]}},";
    }
    text.back() = ']';
    return text + '}';
}

/// Records of prose, with some escapes and some letters beyond ASCII.
std::string Articles() {
    constexpr std::string_view kWords[] = {"the",    "river",    "crosses", "northern", "boundary", "of",
                                           "survey", "district", "and",     "follows",  "road",     "towards",
                                           "old",    "harbour",  "in",      "valley"};
    constexpr std::string_view kRareWords[] = {"Zürich", R"(\"bench mark\")", R"(end.\n)", "東京"};
    std::mt19937 random(2);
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

ComPtr<IJSONReader> ReaderOn(IStream& stream) {
    auto reader = Create<IJSONReader>(CLSID_JSONReader);
    Check(Rewind(stream));
    Check(reader->ReadFromStream(&stream));
    return reader;
}

ComPtr<IJSONObject> Parse(IStream& stream) {
    auto object = Create<IJSONObject>(CLSID_JSONObject);
    Check(object->ParseJSON(ReaderOn(stream).get()));
    return object;
}

void Walk(IStream& stream) {
    const auto reader = ReaderOn(stream);
    HRESULT result = S_OK;
    while (result == S_OK) result = reader->Read();
    Check(result);
}

void PeerParse(const std::string& text, PeerTree& tree) {
    Check(tree.Parse<kPeerFlags, rapidjson::UTF8<>>(text.c_str()).HasParseError() ? E_FAIL : S_OK);
}

void PeerWalk(const std::string& text) {
    rapidjson::StringStream input(text.c_str());
    rapidjson::BaseReaderHandler<rapidjson::UTF16<char16_t>> handler;
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF16<char16_t>> reader;
    Check(reader.Parse<kPeerFlags>(input, handler).IsError() ? E_FAIL : S_OK);
}

struct Document {
    Document(std::string label, std::string json) : name(std::move(label)), text(std::move(json)) {
        Check(CreateBlobStream(text, stream));
    }

    std::string name;
    std::string text;
    ComPtr<IMemoryBlobStream> stream;
};

void MeasureMemory(const Document& document) {
    Report(document.name + ": memory of the model", PeakMemory([&] { DoNotOptimize(Parse(*document.stream)); }),
           "nlohmann", PeakMemory([&] { DoNotOptimize(nlohmann::json::parse(document.text)); }), "MiB", CostAtMost(2));
}

void MeasureReading(const Document& document) {
    const Side parse{[&] { DoNotOptimize(Parse(*document.stream)); }};
    const Side peerParse{[&] {
        PeerTree tree;
        PeerParse(document.text, tree);
    }};
    Compare(document.name + ": parse", parse, "RapidJSON", peerParse, SpeedAtLeast(0.5));
    Compare(document.name + ": parse", parse, "nlohmann",
            {[&] { DoNotOptimize(nlohmann::json::parse(document.text)); }}, SpeedAtLeast(3));
    Compare(document.name + ": token walk", {[&] { Walk(*document.stream); }}, "RapidJSON SAX",
            {[&] { PeerWalk(document.text); }}, SpeedAtLeast(0.6));
}

void MeasureWriting(const Document& document) {
    const auto object = Parse(*document.stream);
    const Side write{[&] {
        const auto writer = Create<IJSONWriter>(CLSID_JSONWriter);
        Check(writer->CreateMemoryStream());
        Check(object->ToJSON(nullptr, writer.get()));
    }};
    PeerTree tree;
    PeerParse(document.text, tree);
    const Side peerWrite{[&] {
        rapidjson::StringBuffer bytes;
        rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF16<char16_t>> writer(bytes);
        Check(tree.Accept(writer) ? S_OK : E_FAIL);
    }};
    Compare(document.name + ": write", write, "RapidJSON", peerWrite, SpeedAtLeast(0.8));
}

}  // namespace

void RunBenchmarks() {
    const Document documents[] = {{"features", FeatureCollection()}, {"strings", Articles()}};
    // Before anything has grown the heap.
    for (const Document& document : documents) MeasureMemory(document);
    for (const Document& document : documents) {
        MeasureReading(document);
        MeasureWriting(document);
    }
}

}  // namespace vemo::bench
