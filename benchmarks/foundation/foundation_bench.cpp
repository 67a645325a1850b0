/*
 * Times the basic object operations: counting references, asking for an interface, creating by
 * class identifier, and saving and loading through an object stream. The first three are set
 * against what standard C++ offers for the same job. The stream is compared with itself at two
 * graph sizes, which shows whether the cost per object grows with the graph.
 */
#include <array>
#include <memory>

#include "harness/harness.h"
#include "vemo/xml.h"

namespace vemo::bench {
namespace {

void Counting() {
    const auto object = Create<IUID>(CLSID_UID);
    const auto shared = std::make_shared<int>();
    // Each step makes a copy and destroys it at once, so one increment and one decrement are
    // timed. The thread that `main` starts beforehand matters here, since it makes shared_ptr
    // count with atomic instructions.
    Compare("AddRef and Release", Repeat(1'000'000, [&] { DoNotOptimize(ComPtr(object)); }), "shared_ptr copy",
            Repeat(1'000'000, [&] { DoNotOptimize(std::shared_ptr(shared)); }), CostAtMost(1.5));
}

/// A C++ object with as many faces as the component that is asked, each a class of its own.
struct Identity {
    // The virtual members make the type polymorphic, which a dynamic_cast from it requires.
    virtual ~Identity() = default;
    virtual int Id() const = 0;
};
struct Administration {
    virtual ~Administration() = default;
    virtual void Renew() = 0;
};
struct Persistence {
    virtual ~Persistence() = default;
    virtual int Size() const = 0;
};
struct Serialization {
    virtual ~Serialization() = default;
    virtual int Tag() const = 0;
};
// The bases are unrelated, so getting from Identity to Serialization is a cast across the object
// that must be resolved at run time. They are public, as a struct's bases are by default, and the
// cast would give null otherwise.
struct Unique final : Identity, Administration, Persistence, Serialization {
    int Id() const override { return 1; }
    void Renew() override {}
    int Size() const override { return 16; }
    int Tag() const override { return 2; }
};

/// The last of the object's faces, from the first, and the reference released.
void Asking() {
    const auto object = Create<IUID>(CLSID_UID);
    const std::shared_ptr<Identity> shared = std::make_shared<Unique>();
    // Both questions must succeed before they are timed, or a quick refusal would pass for a fast
    // answer.
    Check(Query<IXMLSerialize>(object) ? S_OK : E_NOINTERFACE);
    Check(std::dynamic_pointer_cast<Serialization>(shared) ? S_OK : E_NOINTERFACE);
    Compare("QueryInterface and Release", Repeat(1'000'000, [&] { DoNotOptimize(Query<IXMLSerialize>(object)); }),
            "dynamic_cast of a shared_ptr",
            Repeat(1'000'000, [&] { DoNotOptimize(std::dynamic_pointer_cast<Serialization>(shared)); }), CostAtMost(2));
}

void Creation() {
    // The peer makes a single allocation that holds the 64 bytes together with the reference
    // counts.
    Compare("create by CLSID and release", Repeat(500'000, [] { DoNotOptimize(Create<IUID>(CLSID_UID)); }),
            "make_shared", Repeat(500'000, [] { DoNotOptimize(std::make_shared<std::array<char, 64>>()); }),
            CostAtMost(5));
}

/// Saves and loads 100,000 objects, in graphs of the given size.
Side RoundTrips(int graphSize) {
    constexpr int kObjects = 100'000;
    std::vector<ComPtr<IUID>> graph(graphSize);
    // The objects are made once, before timing, and the closure keeps references to them.
    std::ranges::generate(graph, [] { return Create<IUID>(CLSID_UID); });
    Side side = Repeat(kObjects / graphSize, [graph] {
        // New streams for each graph, so no step inherits anything that an earlier one has saved.
        const auto objects = Create<IObjectStream>(CLSID_ObjectStream);
        Check(objects->putref_Stream(Create<IStream>(CLSID_MemoryBlobStream).get()));
        for (const auto& object : graph) Check(objects->SaveObject(object.get()));
        // Saving leaves the position at the end, so the stream is rewound, and then as many
        // objects are loaded as were saved.
        Check(objects->Seek(0, STREAM_SEEK_SET, nullptr));
        ComPtr<IUnknown> loaded;
        for (std::size_t i = 0; i < graph.size(); ++i)
            Check(objects->LoadObject(IUnknown::kIID, nullptr, loaded.put()));
    });
    // One graph of 100,000 or 100 graphs of 1,000 handle the same number of objects, so the times
    // are per object. If the work grew with the square of the graph, the ratio would be near 100.
    side.operations = kObjects;
    return side;
}

}  // namespace

void RunBenchmarks() {
    Counting();
    Asking();
    Creation();
    Compare("object stream, per object of 100,000", RoundTrips(100'000), "of 1,000", RoundTrips(1'000), CostAtMost(3));
}

}  // namespace vemo::bench
