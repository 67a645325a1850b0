/*
 * Holds every class of the table to the same general rules: registration, interfaces and identity,
 * aggregation, stored form, cloning, and failing allocations. The tests hand a check without
 * captures to ForEachClass, which runs it on each row and then asks the library whether it could
 * be unloaded. A check must therefore release all its objects before it returns, or the failure
 * shows up after it.
 */
#include <set>

#include "classes.h"
#include "platform/registry/reg_key.h"
#include "support/faults.h"
#include "support/testing.h"
#include "vemo/server.h"
#include "vemo/streams.h"

namespace vemo::test {
namespace {

/// Runs a check for each class, and sees that it leaves no object alive.
void ForEachClass(void (*check)(const ClassRow&)) {
    for (const ClassRow& row : kClasses) {
        SCOPED_TRACE(row.name);
        EXPECT_NO_THROW(check(row));
        ASSERT_OK(DllCanUnloadNow());
    }
}

// Takes an identifier known only at run time. The result code is dropped, as a refusal shows as a
// null pointer. What comes back is the pointer of the interface asked for, merely held as
// IUnknown, so callers pass it through Query before they compare identities.
ComPtr<IUnknown> Ask(IUnknown& object, REFIID iid) {
    ComPtr<IUnknown> face;
    object.QueryInterface(iid, face.put_void());
    return face;
}

TEST(EveryClass, IsRegisteredUnderItsName) {
    ASSERT_OK(vemoDllRegisterServer());
    // Registration walks the object map, so the table of these tests has one row for each of its classes.
    std::set<std::string> registered;
    std::set<std::string> listed;
    for (const String& key : RegKey::Open(HKEY_CLASSES_ROOT, u"CLSID").SubKeyNames()) registered.insert(ToUtf8(key));
    for (const ClassRow& row : kClasses) listed.insert(ToUtf8(GuidText(row.clsid)));
    EXPECT_EQ(listed, registered);
    // A set swallows duplicates, so two rows with one CLSID would pass the comparison above; here
    // they make the set one smaller than the table.
    EXPECT_EQ(listed.size(), std::size(kClasses));
    ForEachClass([](const ClassRow& row) {
        if (row.clsid == CLSID_ZipArchiveExtended) return;  // It calls itself `ZipArchive`.
        const auto id = Create<IClassID>(row.clsid);
        EXPECT_EQ(Get(id, &IClassID::get_CLSID), row.clsid);
        EXPECT_EQ(ToUtf8(Get(id, &IClassID::get_ProgID)), "vemoSystem." + std::string(row.name) + ".1");
    });
}

TEST(EveryClass, AnswersItsInterfacesAndNoOthersWithOneIdentity) {
    ForEachClass([](const ClassRow& row) {
        const auto object = Create<IUnknown>(row.clsid);
        for (const ClassRow& other : kClasses) {
            for (REFIID iid : other.interfaces) {
                const auto face = Ask(*object, iid);
                EXPECT_EQ(Query<IUnknown>(face), std::ranges::count(row.interfaces, iid) ? object : nullptr)
                    << ToUtf8(GuidText(iid));
            }
        }
    });
}

TEST(EveryClass, AggregatesUnlessItIsASingleton) {
    struct Outer final : Implements<IUnknown> {};
    ForEachClass([](const ClassRow& row) {
        const auto outer = Make<Outer>();
        ComPtr<IUnknown> inner;
        // Under COM's rules an object being aggregated may be asked only for IUnknown at creation.
        const HRESULT result = CoCreateInstance(row.clsid, outer.get(), CLSCTX_ALL, IUnknown::kIID, inner.put_void());
        ASSERT_RESULT(result, row.isSingleton ? CLASS_E_NOAGGREGATION : S_OK);
        // Both objects live until the whole expression ends, so a freed address cannot be reused
        // and pass for the same object.
        EXPECT_EQ(Create<IUnknown>(row.clsid) == Create<IUnknown>(row.clsid), row.isSingleton);
        for (REFIID iid : row.interfaces) {
            // That one is torn off on request, and belongs to the inner object.
            if (inner && iid != ISupportErrorInfo::kIID) {
                EXPECT_EQ(Query<IUnknown>(Ask(*inner, iid)).get(), outer.get());
            }
        }
    });
}

TEST(EveryClass, RoundTripsIfItIsPersistableOrCloneable) {
    ForEachClass([](const ClassRow& row) {
        const auto object = CreateSample(row.clsid);
        if (Query<IPersistStream>(object)) {
            const auto copy = Create<IUnknown>(row.clsid);
            const std::string bytes = SavedBytes(object.get());
            EXPECT_TRUE(SUCCEEDED(LoadBytes(copy.get(), bytes)));
            EXPECT_EQ(Hex(SavedBytes(copy.get())), Hex(bytes));
            // Every proper prefix must be refused, the empty one included: for 20 bytes, the sizes
            // 0 to 19.
            for (std::size_t size = 0; size < bytes.size(); ++size)
                EXPECT_TRUE(FAILED(LoadBytes(copy.get(), bytes.substr(0, size)))) << size;
        }
        if (const auto original = Query<IClone>(object)) {
            const auto clone = Get(original, &IClone::Clone);
            EXPECT_TRUE(Get(original, &IClone::IsEqual, clone.get()));
            EXPECT_FALSE(Get(original, &IClone::IsIdentical, clone.get()));
            EXPECT_OK(clone->Assign(original.get()));
        }
    });
}

TEST(EveryClass, ReportsFailedAllocationsWhenCreatedClonedOrCompared) {
    ForEachClass([](const ClassRow& row) {
        // Made outside the sweep, so that only creating, cloning and comparing meet failed
        // allocations. It is null for a class without IClone, whose run ends after creation.
        const auto original = Query<IClone>(CreateSample(row.clsid));
        SweepAllocations([&] {
            DllCanUnloadNow();
            ComPtr<IUnknown> object;
            ComPtr<IClone> clone;
            RETURN_IF_FAILED(CreateInstanceAs(object, row.clsid));
            if (!original) return object ? S_OK : kWrongResult;
            VARIANT_BOOL equal = VARIANT_FALSE;
            RETURN_IF_FAILED(original->Clone(clone.put()));
            RETURN_IF_FAILED(original->IsEqual(clone.get(), &equal));
            return object && equal ? S_OK : kWrongResult;
        });
    });
}

}  // namespace
}  // namespace vemo::test
