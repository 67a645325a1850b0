/*
 * Checks the typed arrays, the object arrays, the set and the number map through their COM
 * interfaces. Arrays are filled, changed, saved to bytes, cloned and loaded back, and the outcome
 * is compared as text, as bytes or with AreEqual(). The array streams share one layout: a two-byte
 * version, a four-byte count, then the elements. Several tests also fix what a refused call leaves
 * behind, so the order of the calls within a test matters.
 */
#include <set>

#include "collections.h"
#include "vemo/services.h"
#include "vemo/xml.h"

namespace vemo::test {
namespace {

String Joined(const auto& strings) { return Get(strings, &IStringArrayImpl::Join, u","_bstr); }

TEST(TypedArrays, ChangeOnlyAtValidIndexes) {
    const auto array = Create<IStringArray>(CLSID_StrArray);
    const auto persistent = As<IPersistStream>(array);
    BString text;
    // Insert takes -1 for the end, so on an empty array -2 and 1 are the nearest indexes out of
    // range.
    for (const LONG index : {-2, 1}) EXPECT_RESULT(array->Insert(index, u"x"_bstr), E_INVALIDARG);
    for (const LONG index : {-1, 0}) {
        EXPECT_RESULT(array->get_Element(index, text.put()), E_INVALIDARG);
        EXPECT_RESULT(array->put_Element(index, u"x"_bstr), E_INVALIDARG);
        EXPECT_RESULT(array->Remove(index), E_INVALIDARG);
    }
    // The null pointer is reported ahead of the index, which is out of range as well.
    EXPECT_RESULT(array->get_Element(5, nullptr), E_POINTER);
    EXPECT_RESULT(persistent->IsDirty(), S_FALSE);

    EXPECT_OK(array->Insert(-1, u"b"_bstr));
    EXPECT_OK(array->Insert(1, u"c"_bstr));
    EXPECT_OK(array->Insert(0, u"a"_bstr));
    // The text ends at its embedded null: after saving and loading, only C is left.
    EXPECT_OK(array->put_Element(2, u"C\0cut"_bstr));
    EXPECT_OK(array->Remove(1));
    const std::string saved = SavedBytes(array.get());
    EXPECT_OK(persistent->IsDirty());
    // Saving leaves the array dirty even when asked to clear the mark; the load below does clear
    // it.
    EXPECT_OK(persistent->Save(StreamOf().get(), BOOL{1}));
    EXPECT_OK(persistent->IsDirty());
    EXPECT_OK(LoadBytes(array.get(), saved));
    EXPECT_RESULT(persistent->IsDirty(), S_FALSE);
    EXPECT_EQ(Joined(array), u"a,C");
}

TEST(TypedArrays, SaveCloneAndRefuseCutStreams) {
    const auto set = SetOf({});
    // An object element starts with its class in stream byte order and four zero bytes. The arrays
    // below hold one object twice, and the second entry has this prefix alone, without the
    // contents.
    const std::string setClass = "115A8E58 9BD0 D111 AA7C00C04FA33A15 00000000";
    const auto message = Create<IJobMessage>(CLSID_JobMessage);
    const std::string messageClass = "8A6A2E51 503C EC4D B6817254FEDE4109 00000000";
    const struct {
        ComPtr<IUnknown> array;
        std::string elements;
        LONG oldestVersion;
    } cases[] = {
        {Filled<IDoubleArray>(CLSID_DoubleArray, 1.5, -2), "000000000000F83F 00000000000000C0", 1},
        {Filled<ILongArray>(CLSID_LongArray, 1, -2), "01000000 FEFFFFFF", 1},
        {Filled<ILongLongArray>(CLSID_LongLongArray, 1LL << 32, -1), "0000000001000000 FFFFFFFFFFFFFFFF", 101},
        {Filled<IStringArray>(CLSID_StrArray, u"a"_bstr, nullptr), "02000000 6100 00000000", 1},
        {Filled<IVarStringArray>(CLSID_VarStrArray, u"a"_bstr, u"b"_bstr), "02000000 6100 02000000 6200", 4},
        {Filled<IVariantArray>(CLSID_VarArray, Variant(true), Variant(u"a")), "0B00 FFFF 0800 02000000 6100", 1},
        {Filled<IPropertySetArray>(CLSID_PropertySetArray, set.get(), set.get()), setClass + "010000000000" + setClass,
         2},
        {Filled<IJobMessages>(CLSID_JobMessages, message.get(), message.get()),
         messageClass + "03000000 00000000" + messageClass, 2},
    };
    for (const auto& [array, elements, oldestVersion] : cases) {
        SCOPED_TRACE(elements);
        const std::string bytes = FromHex("0100 02000000" + elements);
        EXPECT_EQ(Hex(SavedBytes(array.get())), Hex(bytes));
        const auto clone = Get(array, &IClone::Clone);
        // Version 2 is refused before the clone loses its elements.
        EXPECT_RESULT(LoadBytes(clone.get(), FromHex("0200 00000000")), E_FAIL);
        EXPECT_TRUE(AreEqual(array, clone));

        // The longest cut lacks just the last byte. By then the first element has been read whole
        // and stays, while the second is dropped, so a failed load can replace the old contents
        // with part of the new.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            EXPECT_RESULT(LoadBytes(clone.get(), bytes.substr(0, size)), E_FAIL);
        }
        EXPECT_EQ(Hex(SavedBytes(clone.get()).substr(0, 6)), "01 00 01 00 00 00");
        // The count claims 2,147,483,647 elements, and none follow. Memory must not be set aside
        // on the word of the count, so the largest allocation has to stay under 1 MiB.
        const auto lie = [&] { EXPECT_RESULT(LoadBytes(clone.get(), FromHex("0100 FFFFFF7F")), E_FAIL); };
        EXPECT_LT(LargestAllocation(lie), 1u << 20);
        // A count of -1 gives an empty array instead of an error, and this version number passes
        // although 2 does not.
        EXPECT_OK(LoadBytes(clone.get(), FromHex("FFFF FFFFFFFF")));
        EXPECT_EQ(Hex(SavedBytes(clone.get())), "01 00 00 00 00 00");

        constexpr auto kIsSupported = &IDocumentVersionSupport::IsSupportedAtVersion;
        EXPECT_TRUE(Get(array, kIsSupported, vemoTalvikVersion{oldestVersion}));
        EXPECT_FALSE(Get(array, kIsSupported, vemoTalvikVersion{oldestVersion - 1}));
    }
}

TEST(TypedArrays, LoadNumbersAcrossBlocks) {
    const auto array = Create<ILongArray>(CLSID_LongArray);
    // The numbers take 20,000 bytes in the stream. Each equals its index, so a block skipped,
    // repeated or misplaced would make the clone unequal.
    for (LONG i = 0; i < 5000; ++i) ASSERT_OK(array->Add(i));
    EXPECT_TRUE(AreEqual(array, Get(array, &IClone::Clone)));
}

TEST(VarStrArray, RefusesToSaveAnEmptyText) {
    // The array takes an empty or null text without complaint; the error comes when it is cloned
    // or written as XML.
    ComPtr<IClone> clone;
    EXPECT_RESULT(As<IClone>(Filled<IVarStringArray>(CLSID_VarStrArray, u""_bstr))->Clone(clone.put()), E_INVALIDARG);
    BString xml;
    EXPECT_RESULT(
        Create<IXMLSerializer>(CLSID_XMLSerializer)
            ->SaveToString(Filled<IVarStringArray>(CLSID_VarStrArray, BSTR{}).get(), nullptr, nullptr, xml.put()),
        E_INVALIDARG);
}

TEST(StrArray, FindsReplacesAndRemovesTexts) {
    const auto array =
        As<IStringArrayImpl>(Filled<IStringArray>(CLSID_StrArray, u"a"_bstr, u"a"_bstr, u"b"_bstr, nullptr, u"A"_bstr));
    LONG number = 0;
    // VARIANT_TRUE asks for the exact case, so B does not match b and the index is set to -1.
    EXPECT_RESULT(array->Find(u"B"_bstr, VARIANT_TRUE, &number), S_FALSE);
    EXPECT_EQ(number, -1);
    EXPECT_RESULT(array->Find(nullptr, VARIANT_TRUE, nullptr), E_POINTER);
    EXPECT_EQ(Get(array, &IStringArrayImpl::Find, u"B"_bstr, VARIANT_FALSE), 2);
    // A null element counts as an empty text and is found at index 3.
    EXPECT_EQ(Get(array, &IStringArrayImpl::Find, u""_bstr, VARIANT_TRUE), 3);
    // Only the capital A at the end is replaced. The two small ones remain for RemoveValue, which
    // ignores case here and therefore removes 2.
    EXPECT_EQ(Get(array, &IStringArrayImpl::Replace, u"A"_bstr, u"z"_bstr, VARIANT_TRUE), 1);
    EXPECT_EQ(Get(array, &IStringArrayImpl::RemoveValue, u"A"_bstr, VARIANT_FALSE), 2);
    EXPECT_RESULT(array->RemoveValue(u"a"_bstr, VARIANT_FALSE, nullptr), S_FALSE);
    EXPECT_EQ(Joined(array), u"b,,z");
}

TEST(LongLongArray, FindsValuesAndNarrowsForOlderDocuments) {
    const auto array = Filled<ILongLongArray>(CLSID_LongLongArray, (1LL << 32) + 5, -1, -1);
    LONG count = 0;
    EXPECT_EQ(Get(array, &ILongLongArrayImpl::Find, -1, &count), 1);
    EXPECT_EQ(count, 2);
    // The first element has 5 in its low 32 bits, so a search that compared only those would
    // wrongly find it.
    EXPECT_RESULT(As<ILongLongArrayImpl>(array)->Find(5, nullptr, nullptr), S_FALSE);

    // For the schema ending in 4 the elements are cut to their low 32 bits, so 2^32 + 5 becomes 5.
    // The other schema gets no replacement object.
    constexpr auto kPrevious = &IXMLPreviousVersionSupport::GetPreviousVersionObject;
    EXPECT_FALSE(Get(array, kPrevious, u"urn:vemo:schemas:370"_bstr));
    EXPECT_TRUE(
        AreEqual(Get(array, kPrevious, u"urn:vemo:schemas:4"_bstr), Filled<ILongArray>(CLSID_LongArray, 5, -1, -1)));
}

TEST(ObjectArrays, TakeOnlyTheirKindAndRemoveByIdentity) {
    const auto array = Create<IXMLObjectArrayImpl>(CLSID_PropertySetArray);
    const auto set = SetOf({});
    const auto uid = Create<IUnknown>(CLSID_UID);
    EXPECT_RESULT(array->AddObject(uid.get()), E_NOINTERFACE);
    for (IUnknown* object : std::initializer_list<IUnknown*>{set.get(), nullptr, set.get()}) {
        EXPECT_OK(array->AddObject(object));
    }
    EXPECT_RESULT(array->RemoveObject(uid.get()), S_FALSE);
    // This is another interface of the stored object, so the array has to compare identities, not
    // plain pointers. Just the first match goes: the null moves to index 0 and the second
    // reference to index 1.
    EXPECT_OK(array->RemoveObject(As<IClone>(set).get()));
    EXPECT_FALSE(Get(array, &IXMLObjectArrayImpl::get_Object, 0));
    EXPECT_EQ(Get(array, &IXMLObjectArrayImpl::get_Object, 1).get(), set.get());

    const auto stream = StreamOf(Packed(SHORT{1}, LONG{1}));
    // Moves past the version and count, so that the object is appended to them and not written
    // over them.
    Require(stream->Seek(0, STREAM_SEEK_END, nullptr));
    Require(ObjectStreamOn(stream)->SaveObject(uid.get()));
    EXPECT_RESULT(LoadBytes(array.get(), BytesOf(*stream)), E_NOINTERFACE);
    EXPECT_FALSE(Query<IXMLObjectArrayImpl>(Create<IUnknown>(CLSID_VarArray)));
}

TEST(ObjectArrays, RefuseAMissingElementInAStream) {
    for (const CLSID& clsid : {CLSID_PropertySetArray, CLSID_JobMessages, CLSID_PropertySetPropertyArray}) {
        SCOPED_TRACE(ToUtf8(GuidText(clsid)));
        // GUID_NULL stands for a missing element. Saving an array that holds a null produces just
        // these bytes, yet loading them is refused.
        const auto stream = StreamOf(Packed(clsid, LONG{0}, SHORT{1}, LONG{1}, GUID_NULL));
        const auto saved = Create<IXMLObjectArrayImpl>(clsid);
        ASSERT_OK(saved->AddObject(nullptr));
        EXPECT_EQ(SavedBytes(saved.get()), BytesOf(*stream).substr(sizeof(CLSID) + sizeof(LONG)));
        ComPtr<IUnknown> loaded;
        EXPECT_RESULT(ObjectStreamOn(stream)->LoadObject(IUnknown::kIID, nullptr, loaded.put()), E_UNEXPECTED);
        // The array object is handed out despite the failure, but it is empty.
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Get(loaded, &IXMLObjectArrayImpl::get_Count), 0);
    }
    // Elements without a stream form are saved as missing objects, so such an array does not load back.
    const auto properties = Create<IPropertySetPropertyArray>(CLSID_PropertySetPropertyArray);
    ASSERT_OK(properties->Add(Create<IPropertySetProperty>(CLSID_PropertySetProperty).get()));
    ComPtr<IClone> clone;
    EXPECT_RESULT(As<IClone>(properties)->Clone(clone.put()), E_UNEXPECTED);
}

TEST(Array, CanBeGivenItsOwnOnlyReferenceBack) {
    const auto array = Filled<IArray>(CLSID_Array, nullptr);
    ASSERT_OK(array->Insert(0, SetOf({{u"a", Variant(7)}}).get()));
    // The temporary reference is gone at the end of this line, which leaves the array's own as the
    // only one. put_Element has to take the new reference before it drops the old, or the object
    // would end in between.
    IUnknown* const borrowed = Get(array, &IArray::get_Element, 0).get();
    EXPECT_OK(As<IArray2>(array)->put_Element(0, borrowed));
    EXPECT_EQ(Property(Get(array, &IArray::get_Element, 0), u"a").lVal, 7);
    // The array has two elements by now, so 2 would be the last index allowed.
    EXPECT_RESULT(array->Insert(3, nullptr), E_INVALIDARG);
    EXPECT_OK(array->Remove(0));
    EXPECT_FALSE(Get(array, &IArray::get_Element, 0));
}

TEST(Set, WalksEachMemberOnce) {
    const auto set = Create<ISet>(CLSID_Set);
    std::set<IUnknown*> members;
    for (int i = 0; i < 40; ++i) {
        const auto object = SetOf({});
        // The second Add succeeds too but adds no second entry, which the walk below proves by
        // erasing each member exactly once.
        for (int twice = 0; twice < 2; ++twice) ASSERT_OK(set->Add(object.get()));
        EXPECT_FALSE(Get(set, &ISet::Find, As<IClone>(object).get()));
        members.insert(object.get());
    }
    ComPtr<IUnknown> next;
    // Without a Reset before it, Next gives nothing, although the set has 40 members.
    EXPECT_RESULT(set->Next(next.put()), S_FALSE);

    ASSERT_OK(set->Reset());
    const auto first = Get(set, &ISet::Next);
    ASSERT_OK(set->Reset());
    ASSERT_OK(set->Remove(first.get()));  // The cursor stands on it.
    while (set->Next(next.put()) == S_OK) EXPECT_EQ(members.erase(next.get()), 1u);
    EXPECT_EQ(members, std::set{first.get()});

    ASSERT_OK(set->Reset());
    ASSERT_OK(set->RemoveAll());
    EXPECT_RESULT(set->Next(next.put()), S_FALSE);
}

TEST(Set, LetsAnEndingObjectTakeItselfOut) {
    struct Listener : Implements<IUnknown> {
        // Runs inside RemoveAll(), as the set drops the last reference. The set has to accept
        // calls at that moment, and Remove must succeed for the object that is just ending.
        ~Listener() override {
            EXPECT_FALSE(Get(set, &ISet::Find, this));
            EXPECT_OK(set->Remove(this));
        }
        // Not counted, or the set and the listener would keep each other alive.
        ISet* set = nullptr;
    };
    const auto set = Create<ISet>(CLSID_Set);
    auto listener = Make<Listener>();
    listener->set = set.get();
    ASSERT_OK(set->Add(listener.get()));
    listener.reset();
    EXPECT_OK(set->RemoveAll());
}

TEST(LongToLongMap, KeepsFirstValuesAndStaysWholeWithoutMemory) {
    SweepAllocations([] {
        ComPtr<ILongToLongMap> map;
        ComPtr<ILongArray> keys;
        RETURN_IF_FAILED(CreateInstanceAs(map, CLSID_LongToLongMap));
        // Fetched while the map is empty, and still it shows later keys in the order they were
        // added: the last check finds the twentieth, -19, at index 19.
        RETURN_IF_FAILED(map->get_Keys(keys.put()));
        LONG number = 0;
        for (LONG i = 0; i < 20; ++i) {
            // An Add that fails must not leave its key behind; a half-added one would turn up here
            // as a wrong result.
            if (const HRESULT result = map->Add(-i, i); FAILED(result)) {
                return map->get_Value(-i, &number) == S_FALSE ? result : kWrongResult;
            }
            // Adding a known key returns S_FALSE and keeps the first value: -3 still gives 3, not
            // 99.
            if (map->Add(-i, 99) != S_FALSE || map->get_Value(-i, &number) != S_OK || number != i) return kWrongResult;
        }
        return keys->get_Element(19, &number) == S_OK && number == -19 ? S_OK : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
