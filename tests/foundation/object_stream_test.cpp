/*
 * Checks how objects are written to a stream and read back, and how cloning does the same for a
 * whole graph. An object is stored as its class ID, a number and its content; when it comes again,
 * the class ID and number are enough, which lets cycles end and shared objects stay shared.
 * `Saved` and `Load` put an object stream on memory, and nodes from `node.h` supply the graphs.
 * The fixture requires that no node is alive after a test, so a test that builds a cycle must
 * break it.
 */
#include <gmock/gmock.h>

#include "node.h"
#include "support/faults.h"
#include "support/values.h"
#include "vemo/collections.h"
#include "vemo/formats.h"

namespace vemo::test {
namespace {

using ObjectStreams = NodeTest;
using Cloning = NodeTest;

// The class ID as it lies in memory: the first three groups have their lowest byte first, so
// 0A7E57ED becomes ED 57 7E 0A, and the rest keeps its order. The space at the end lets the texts
// below be joined on.
const std::string kNodeClass = "ED 57 7E 0A 00 00 00 40 80 00 00 00 00 00 00 01 ";
const std::string kMissing = Hex(std::string(16, '\0'));

std::string Saved(IUnknown* object, vemoTalvikVersion version = vemoTalvikVersionCurrent) {
    const auto memory = StreamOf();
    Require(ObjectStreamOn(memory, version)->SaveObject(object));
    return std::string(BytesOf(*memory));
}

HRESULT Load(std::string_view bytes, ComPtr<IUnknown>& object) {
    return ObjectStreamOn(StreamOf(bytes))->LoadObject(IUnknown::kIID, nullptr, object.put());
}

ComPtr<Node> NodeIn(const VARIANT& value) { return Node::Of(ObjectOf(value)); }

/// Texts, numbers in two dimensions and an object that is there twice.
Variant RichValue(const ComPtr<Node>& shared = Make<Node>(Variant(1.5))) {
    // Each pair is a count and a lower bound: 2 rows from -1 and 3 columns from 5, six elements in
    // all. The one at index 5 is the last.
    const SAFEARRAYBOUND bounds[] = {{2, -1}, {3, 5}};
    const Variant grid(VT_ARRAY | VT_I2, SafeArrayCreate(VT_I2, 2, bounds));
    ElementsOf<SHORT>(grid)[5] = 7;
    const Variant text(u"größe");
    const Variant object(shared->AsUnknown());
    // The same object fills the last two places, so a copy that made two objects of it would be
    // noticed.
    const VARIANT elements[] = {grid, text, object, object};
    Variant value;
    Require(MakeArray(VT_VARIANT, elements, std::size(elements), &value));
    return value;
}

ComPtr<Node> RichNode() { return Make<Node>(RichValue()); }

/// The library's cloning, on a set of the library that holds the rich value.
const BString kValue = Text("Value");
ComPtr<IClone> RichSet(const ComPtr<Node>& shared) { return As<IClone>(SetOf(kValue.get(), RichValue(shared))); }

TEST_F(ObjectStreams, ACycleIsStoredOnceAndComesBack) {
    const auto a = Make<Node>();
    // The first node holds a second one, which holds the first.
    a->value = Variant(Make<Node>(Variant(a->AsUnknown()))->AsUnknown());
    const std::string bytes = Saved(a->AsUnknown());
    // Breaks the cycle, since the two nodes would otherwise keep each other alive. The bytes are
    // already taken.
    a->value = {};
    // Node 0 holds an object (0D 00), node 1 holds an object, and that is node 0 again, this time
    // without content.
    EXPECT_EQ(Hex(bytes),
              kNodeClass + "00 00 00 00 0D 00 " + kNodeClass + "01 00 00 00 0D 00 " + kNodeClass + "00 00 00 00");
    EXPECT_RESULT(a->IsDirty(), S_FALSE);

    ComPtr<IUnknown> loaded;
    ASSERT_OK(Load(bytes, loaded));
    const auto first = Node::Of(loaded.get());
    EXPECT_EQ(NodeIn(NodeIn(first->value)->value), first);
    first->value = {};
}

TEST_F(ObjectStreams, WhatCannotBeStoredIsMissingOrReplaced) {
    EXPECT_EQ(Hex(Saved(nullptr)), kMissing);
    EXPECT_EQ(Hex(Saved(Create<IUnknown>(CLSID_CategoryFactory).get())), kMissing);
    // A node supports versions from 10 on. For an older one it offers the object it holds as a
    // replacement; this node holds none, so nothing is stored, while the node with a UID below is
    // stored as that UID.
    EXPECT_EQ(Hex(Saved(Make<Node>()->AsUnknown(), vemoTalvikVersion93)), kMissing);
    const auto uid = Create<IUnknown>(CLSID_UID);
    EXPECT_EQ(Saved(Make<Node>(Variant(uid.get()))->AsUnknown(), vemoTalvikVersion93), Saved(uid.get()));

    ComPtr<IUnknown> loaded = uid;
    EXPECT_RESULT(Load(FromHex(kMissing), loaded), S_FALSE);
    EXPECT_FALSE(loaded);
    // This object stream was never given a stream to write to.
    EXPECT_RESULT(Create<IObjectStream>(CLSID_ObjectStream)->SaveObject(uid.get()), E_FAIL);
}

TEST_F(ObjectStreams, NumbersOutliveTheWrappedStream) {
    const auto objects = As<IObjectStream2>(ObjectStreamOn(StreamOf()));
    const auto node = Make<Node>();
    ASSERT_OK(objects->SaveObject(node->AsUnknown()));
    const auto second = StreamOf();
    // The numbers belong to the object stream, not to the stream below it. On the second stream
    // the new node therefore gets number 1, and the first node is a mere reference to 0, whose
    // content lies on the first stream.
    ASSERT_OK(objects->putref_Stream(second.get()));
    ASSERT_OK(objects->SaveObject(Make<Node>()->AsUnknown()));
    ASSERT_OK(objects->SaveObject(node->AsUnknown()));
    EXPECT_EQ(Hex(BytesOf(*second)), kNodeClass + "01 00 00 00 00 00 " + kNodeClass + "00 00 00 00");

    EXPECT_OK(objects->ResizeReferenceTable(VARIANT_FALSE, 1009));
    EXPECT_EQ(Get(objects, &IObjectStream2::get_ReferenceTableCapacity, VARIANT_FALSE), 1000);
    EXPECT_EQ(Get(objects, &IObjectStream2::get_ReferenceTableCapacity, VARIANT_TRUE), 170);
    // Three saves but two different nodes, and resizing the table has kept both.
    EXPECT_EQ(Get(objects, &IObjectStream2::get_ReferenceCount, VARIANT_FALSE), 2);
}

TEST_F(ObjectStreams, ARepeatedObjectMustHaveTheInterface) {
    // One full node, then a reference to it. The second load finds the object already made and has
    // to ask it for the interface, which a node lacks.
    const auto objects = ObjectStreamOn(StreamOf(FromHex(kNodeClass + "00000000 0000" + kNodeClass + "00000000")));
    ComPtr<IUnknown> object;
    EXPECT_OK(objects->LoadObject(IPersistStream::kIID, nullptr, object.put()));
    EXPECT_RESULT(objects->LoadObject(IUID::kIID, nullptr, object.put()), E_NOINTERFACE);
    EXPECT_FALSE(object);
}

TEST_F(ObjectStreams, LoadsIntoAnObjectOfTheSameClass) {
    const auto objects = As<IObjectStream2>(ObjectStreamOn(StreamOf(Saved(Make<Node>(Variant(7))->AsUnknown()))));
    EXPECT_RESULT(objects->LoadIntoObject(Create<IUnknown>(CLSID_UID).get()), S_FALSE);
    // The failed match has already read the class ID, so the stream must go back to the start
    // before the next try.
    ASSERT_OK(objects->Seek(0, STREAM_SEEK_SET, nullptr));
    const auto node = Make<Node>();
    EXPECT_OK(objects->LoadIntoObject(node->AsUnknown()));
    EXPECT_EQ(node->value.lVal, 7);
    // The object that was filled is not entered among the loaded ones.
    EXPECT_EQ(Get(objects, &IObjectStream2::get_ReferenceCount, VARIANT_TRUE), 0);
}

TEST_F(ObjectStreams, ScriptObjectsPersistAsValues) {
    struct Scripted final : Implements<IVariantStreamPersist> {
        Variant value;
        // The class ID is handed out as a UID object. Creating it may throw, and an exception must
        // not leave a `noexcept` method, so it becomes a result code.
        HRESULT get_ID(IUnknown** uid) noexcept override try {
            *uid = Uid(kIID).detach();
            return S_OK;
        }
        CATCH_RETURN
        HRESULT Load(IVariantStream* stream) noexcept override { return stream->Read(value.put()); }
        HRESULT Save(IVariantStream* stream) noexcept override { return stream->Write(Variant(SHORT{42})); }
    };
    const auto loaded = Make<Scripted>();
    // The class hands out this one object, so the test can look at the value after loading. `Save`
    // writes 42 regardless of its own value, so 42 can only have come through the stream.
    const ScopedClass scripted(Scripted::kIID, [&] { return loaded; });
    ComPtr<IUnknown> object;
    EXPECT_OK(Load(Saved(Make<Scripted>().get()), object));
    EXPECT_EQ(loaded->value.iVal, 42);
}

TEST_F(ObjectStreams, TracesAndRecords) {
    const auto objects = ObjectStreamOn(StreamOf());
    const auto uid = Create<IUIDAdmin>(CLSID_UID);
    ComPtr<IArray> recorded;
    EXPECT_RESULT(As<IObjectStreamRecorder>(objects)->get_RecordedObjects(recorded.put()), E_FAIL);
    uid->SetGUID(&IUID::kIID, 0);
    ASSERT_OK(As<IObjectStreamRecorder>(objects)->StartRecording(uid.get()));
    ASSERT_OK(objects->SaveObject(Make<Node>()->AsUnknown()));

    EXPECT_RESULT(As<IObjectStreamDebug>(objects)->OpenTraceFile(PathText(ScratchPath("no/trace"))), E_FAIL);
    ASSERT_OK(As<IObjectStreamDebug>(objects)->OpenTraceFile(PathText(ScratchPath("trace"))));
    for (IUnknown* object : std::initializer_list<IUnknown*>{uid.get(), uid.get(), nullptr})
        ASSERT_OK(objects->SaveObject(object));
    // A node was saved without trouble before the trace file was open. With tracing on, the save
    // fails with the code for an unregistered class.
    EXPECT_RESULT(objects->SaveObject(Make<Node>()->AsUnknown()), REGDB_E_CLASSNOTREG);

    // The name is padded to 60 characters, 16 of its own and 44 spaces.
    const std::string line =
        "{78FF7FA1-FB2F-11D1-94A2-080009EEBECB} \t--  vemoSystem.UID.1" + std::string(44, ' ') + "  \t--  \n";
    // The UID saved again repeats its line and adds its number, which is 1 because the node saved
    // before tracing took 0.
    EXPECT_EQ(ReadFile(ScratchPath("trace")), line + line + "\tReference 1\nnullCLSID\n");
    EXPECT_EQ(Get(Get(objects, &IObjectStreamRecorder::get_RecordedObjects), &IArray::get_Count), 2);
}

TEST_F(ObjectStreams, DamageGivesACodeAndNoLargeAllocation) {
    const std::string whole = Saved(RichNode()->AsUnknown());
    const std::size_t largest = LargestAllocation([&] {
        ComPtr<IUnknown> object;
        // Stops short of the full length, so each of these cuts must fail.
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_TRUE(FAILED(Load(whole.substr(0, i), object))) << i;
            // The result is ignored, because some changed bytes still make a readable stream. What
            // counts is the memory: 7E in the top byte of a count asks for over two billion
            // elements.
            Load(std::string(whole).replace(i, 1, "\x7E"), object);
        }
    });
    EXPECT_LT(largest, 1u << 20);
}

TEST_F(ObjectStreams, ACutStreamFailsButHandsOutTheObject) {
    ComPtr<IUnknown> object;
    // The stream ends where the held object should begin. The outer node already exists by then
    // and is still handed out along with the failure.
    EXPECT_RESULT(Load(FromHex(kNodeClass + "00000000 0D00"), object), E_FAIL);
    EXPECT_TRUE(Node::Of(object.get()));

    char bytes[3] = {};
    ULONG read = 0;
    // Here a short read is a failure, but the two bytes that were there are still counted.
    EXPECT_RESULT(ObjectStreamOn(StreamOf("ab"))->Read(bytes, 3, &read), E_FAIL);
    EXPECT_EQ(read, 2u);
}

TEST_F(ObjectStreams, ACycleInACutStreamIsFreed) {
    // An array of two values. The first is a node that holds itself; the second is missing.
    ComPtr<IUnknown> object;
    // After the node comes 0C20, an array of values, with 1 dimension, 2 elements and lower bound
    // 0. Node 1 then refers to number 1, itself. The load fails, so the test cannot reach that
    // node to break the cycle, and the fixture's count shows whether the loader did.
    EXPECT_RESULT(Load(FromHex(kNodeClass + "00000000 0C20 0100 02000000 00000000 0D00" + kNodeClass + "01000000 0D00" +
                               kNodeClass + "01000000"),
                       object),
                  E_FAIL);
}

TEST_F(ObjectStreams, EndlessNestingFails) {
    std::string objects;
    std::string arrays = FromHex(kNodeClass + "00000000");
    for (LONG number = 0; number < 100'000; ++number) {
        // Each node holds the next, and in the other text each array holds one value that is again
        // an array. Reading either one level per call would use up the stack, so the depth must be
        // limited.
        objects += FromHex(kNodeClass).append(reinterpret_cast<char*>(&number), sizeof number) + FromHex("0D00");
        arrays += FromHex("0C20 0100 01000000 00000000");
    }
    ComPtr<IUnknown> object;
    EXPECT_RESULT(Load(objects + FromHex(kMissing), object), E_FAIL);
    EXPECT_RESULT(Load(arrays + FromHex("0000"), object), E_FAIL);

    const auto cycle = Make<Node>();
    cycle->value = Variant(cycle->AsUnknown());
    // Written straight to a memory stream, with no object stream to number the nodes, the cycle
    // cannot end in a reference. It has to end in an error.
    EXPECT_RESULT(WriteValue(*StreamOf(), Variant(cycle->AsUnknown())), E_FAIL);
    cycle->value = {};
}

TEST_F(ObjectStreams, ALongChainOfBackReferencesIsReleasedWithoutRecursion) {
    // Flat in the stream: an array of nodes, each of which holds the one before it.
    constexpr LONG kLinks = 300'000;
    const std::string nodeClass = FromHex(kNodeClass);
    const auto bytesOf = [](LONG number) { return std::string(reinterpret_cast<char*>(&number), sizeof number); };
    // An array of objects (0D20) states its type once, so its elements start directly with a class
    // ID. Node 1 is empty and each later node refers to the one before, which keeps loading
    // shallow.
    std::string stored = nodeClass + bytesOf(0) + FromHex("0D20 0100") + bytesOf(kLinks) + bytesOf(0);
    stored += nodeClass + bytesOf(1) + FromHex("0000");
    for (LONG number = 2; number <= kLinks; ++number)
        stored += nodeClass + bytesOf(number) + FromHex("0D00") + nodeClass + bytesOf(number - 1);

    ComPtr<IUnknown> object;
    ASSERT_OK(Load(stored, object));
    // The links and the outer node. Node n keeps node n-1 alive, so releasing the last one can
    // free the whole chain; nested calls would then go 300,000 deep.
    EXPECT_EQ(Node::alive, kLinks + 1);
}

TEST_F(Cloning, CopiesAndComparesTheWholeGraph) {
    const auto shared = Make<Node>(Variant(1.5));
    const auto set = RichSet(shared);
    const auto clone = Get(set, &IClone::Clone);
    const Variant value = Get(clone, &IPropertySet::GetProperty, kValue.get());
    const auto elements = ElementsOf<VARIANT>(value);
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(ElementsOf<SHORT>(elements[0])[5], 7);
    // A safe array stores its bounds in reverse, so the first entry is the last dimension, the one
    // that starts at 5.
    EXPECT_EQ(elements[0].parray->rgsabound[0].lLbound, 5);
    EXPECT_EQ(View(elements[1].bstrVal), u"größe");
    EXPECT_EQ(elements[2].punkVal, elements[3].punkVal);
    EXPECT_TRUE(Get(set, &IClone::IsEqual, clone.get()));
    // Cloning leaves the original marked as changed, whereas `SaveObject` clears the mark.
    EXPECT_OK(shared->IsDirty());

    VARIANT_BOOL same = VARIANT_TRUE;
    EXPECT_RESULT(set->IsIdentical(clone.get(), &same), S_FALSE);
    EXPECT_OK(set->IsIdentical(set.get(), &same));
    EXPECT_RESULT(set->IsEqual(clone.get(), nullptr), E_POINTER);
    EXPECT_RESULT(set->Clone(nullptr), E_INVALIDARG);
    // What cannot be saved is merely unequal, even to itself.
    struct Unsaved final : Implements<IPersistStream> {
        HRESULT GetClassID(CLSID* clsid) noexcept override { return CopyOut(kIID, clsid); }
        HRESULT IsDirty() noexcept override { return S_OK; }
        HRESULT Load(IStream*) noexcept override { return S_OK; }
        HRESULT Save(IStream*, BOOL) noexcept override { return E_FAIL; }
        HRESULT GetSizeMax(ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }
    };
    const auto opaque = Create<IPropertySet>(CLSID_PropertySet);
    ASSERT_OK(opaque->SetProperty(kValue.get(), Variant(Make<Unsaved>()->AsUnknown())));
    for (IClone* other : {static_cast<IClone*>(nullptr), As<IClone>(opaque).get()}) {
        // Reset on each pass, so that the false below must have been written by the call. Being
        // unequal is an answer here, not an error.
        same = VARIANT_TRUE;
        EXPECT_OK(As<IClone>(opaque)->IsEqual(other, &same));
        EXPECT_EQ(same, VARIANT_FALSE);
    }

    // The value read from the clone refers to the clone's own node, so this changes the clone but
    // not the set.
    NodeIn(elements[2])->value.dblVal = 2;
    EXPECT_FALSE(Get(set, &IClone::IsEqual, clone.get()));
    EXPECT_OK(set->Assign(clone.get()));
    EXPECT_TRUE(Get(set, &IClone::IsEqual, clone.get()));
    EXPECT_RESULT(set->Assign(Create<IClone>(CLSID_ScaleFormat).get()), E_FAIL);
}

TEST_F(Cloning, ReportsFailedAllocations) {
    // Built before the sweep, so that the allocations under test are those of cloning and of
    // reading the clone.
    const auto set = RichSet(Make<Node>(Variant(1.5)));
    SweepAllocations([&] {
        ComPtr<IClone> clone;
        RETURN_IF_FAILED(set->Clone(clone.put()));
        Variant value;
        RETURN_IF_FAILED(Query<IPropertySet>(clone)->GetProperty(kValue.get(), value.put()));
        return value.vt == (VT_ARRAY | VT_VARIANT) && ElementsOf<VARIANT>(value).size() == 4 ? S_OK : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
