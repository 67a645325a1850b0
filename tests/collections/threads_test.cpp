/*
 * Uses one marshaler and one property set from eight threads at once. The first test checks that a
 * marshaled vector comes back as the same object, the second clones the shared set while each
 * thread sorts a large vector of its own.
 */
#include "collections.h"

namespace vemo::test {
namespace {

TEST(VariantVector, PassesToOtherThreadsAsItself) {
    const auto vector = Create<IVariantVector>(CLSID_VariantVector);
    const auto marshal = As<IMarshal>(vector);
    const CLSID reader =
        Get(marshal, &IMarshal::GetUnmarshalClass, IVariantVector::kIID, nullptr, MSHCTX_INPROC, nullptr, 0);
    RunOnThreads(8, [&](int index) {
        const bool table = index % 2;
        const auto stream = StreamOf();
        ASSERT_OK(marshal->MarshalInterface(stream.get(), IVariantVector::kIID, vector.get(), MSHCTX_INPROC, nullptr,
                                            table ? MSHLFLAGS_TABLESTRONG : MSHLFLAGS_NORMAL));
        // Reading moves a stream's position, so each use gets a new stream over the same bytes.
        const auto ticket = [&] { return StreamOf(BytesOf(*stream)); };
        ComPtr<IVariantVector> same;
        EXPECT_OK(Create<IMarshal>(reader)->UnmarshalInterface(ticket().get(), IVariantVector::kIID, same.put_void()));
        EXPECT_EQ(same, vector);
        // Unmarshaling has used up a normal ticket, so releasing it again fails; a table-strong
        // one lasts until released.
        EXPECT_RESULT(marshal->ReleaseMarshalData(ticket().get()), table ? S_OK : E_INVALIDARG);
    });
}

TEST(Collections, SortAndCloneOnManyThreads) {
    const auto shared = SetOf({{u"name", Variant(u"value")}});
    RunOnThreads(8, [&](int index) {
        EXPECT_TRUE(AreEqual(shared, Get(shared, &IClone::Clone)));
        constexpr LONG kCount = 50'000;  // Enough for the sort to start threads of its own.
        const auto number = [index](LONG i) { return index % 2 ? Variant(i) : Variant(double(i)); };
        const auto vector = Create<IVariantVector>(CLSID_VariantVector);
        const auto expected = Create<IVariantVector>(CLSID_VariantVector);
        for (LONG i = 0; i < kCount; ++i) {
            // 7919 is prime and doesn't divide 50,000, so this takes each value below kCount once.
            Require(vector->Add(number(i * 7919 % kCount)));
            Require(expected->Add(number(i)));
        }
        ASSERT_OK(vector->Sort());
        EXPECT_TRUE(AreEqual(vector, expected));
    });
}

}  // namespace
}  // namespace vemo::test
