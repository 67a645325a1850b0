/*
 * Checks that the JSON converter passes its work to a converter class supplied by the host, and
 * reports E_NOTIMPL when none is registered.
 */
#include "documents.h"

namespace vemo::test {
namespace {

// Writes the flags it receives into the target, so the test can see that they arrived.
struct FlagsConverter : Implements<IJSONConverter> {
    HRESULT ToJSONObject(IUnknown*, LONG flags, IJSONObject* target) noexcept override {
        return target->AddLong(u"flags"_bstr, flags);
    }
    HRESULT FromJSONObject(IJSONObject*, LONG, IUnknown**) noexcept override { return S_FALSE; }
};

TEST(Converter, AsksTheHostsConverterWhenThereIsOne) {
    const auto json = ObjectFrom();
    const auto alone = Create<IJSONConverter>(CLSID_JSONConverter);
    EXPECT_RESULT(alone->ToJSONObject(json.get(), 0, json.get()), E_NOTIMPL);
    EXPECT_RESULT(alone->ToJSONObject(json.get(), 0, nullptr), E_INVALIDARG);
    // Starts as a non-null pointer to show that the failing call clears it.
    IUnknown* made = json.get();
    EXPECT_RESULT(alone->FromJSONObject(json.get(), 0, &made), E_NOTIMPL);
    EXPECT_EQ(made, nullptr);

    // The class is registered while `outside` lives, so the converter under test is created after
    // it.
    const ScopedClass outside(CLSID_OutsideJSONConverter, [] { return Make<FlagsConverter>(); });
    const auto converter = Create<IJSONConverter>(CLSID_JSONConverter);
    EXPECT_OK(converter->ToJSONObject(json.get(), 5, json.get()));
    EXPECT_EQ(JsonOf(json), R"({"flags":5})");
    EXPECT_RESULT(converter->FromJSONObject(json.get(), 0, ComPtr<IUnknown>().put()), S_FALSE);
}

}  // namespace
}  // namespace vemo::test
