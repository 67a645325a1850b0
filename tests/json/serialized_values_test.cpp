/*
 * Writes COM objects into JSON objects and arrays and creates them again from what was written.
 * The "type" member of the JSON names the class to create; where it is absent, the caller or a
 * translator has to supply it. The tests follow this round trip, then its edges: a write that
 * fails halfway, a missing member, a missing type and an array whose elements do not fit.
 */
#include "documents.h"

namespace vemo::test {
namespace {

const BSTR a = u"a"_bstr;
const BSTR kIntegers = u"ArrayOfInt"_bstr;
const BSTR kSets = u"ArrayOfPropertySet"_bstr;

struct TypeSupplier : Implements<IJSONTranslator> {
    HRESULT Reserved() noexcept override { return E_NOTIMPL; }
    // Writes into the very object that is being read, so the member stays there after the call.
    HRESULT Translate(IJSONObject* json, IPropertySet*) noexcept override {
        return json->AddString(u"type"_bstr, u"PropertySet"_bstr);
    }
};

ComPtr<IJSONObjectSerialize> SampleSet() {
    const auto set = Create<IPropertySet>(CLSID_PropertySet);
    Require(set->SetProperty(u"depth"_bstr, Variant(1.5)));
    return As<IJSONObjectSerialize>(set);
}

/// Writes a member and then fails.
struct HalfWritten : Implements<IJSONObjectSerialize> {
    HRESULT ToJSON(IPropertySet*, IJSONObject* target) noexcept override {
        // Returns early if the member cannot be added, so the E_FAIL below stands for a write that
        // got partway.
        RETURN_IF_FAILED(target->AddLong(u"x"_bstr, 1));
        return E_FAIL;
    }
    HRESULT FromJSON(IPropertySet*, IJSONObject*) noexcept override { return E_NOTIMPL; }
};

// Nothing is rolled back: the new object is already part of its parent when ToJSON runs, so a
// caller that sees the failure still finds {"x":1} there.
TEST(SerializedValues, AFailedWriteLeavesWhatItWrote) {
    const auto object = As<IJSONObjectEx>(ObjectFrom());
    EXPECT_RESULT(object->AddSerializedObject(nullptr, a, Make<HalfWritten>().get()), E_FAIL);
    EXPECT_EQ(JsonOf(object), R"({"a":{"x":1}})");
    const auto array = As<IJSONArrayEx>(ArrayFrom());
    EXPECT_RESULT(array->AddSerializedObject(nullptr, Make<HalfWritten>().get()), E_FAIL);
    EXPECT_EQ(JsonOf(array), R"([{"x":1}])");
}

TEST(SerializedValues, ComeBackFromTextByTheirType) {
    const auto numbers = Create<ILongArray>(CLSID_LongArray);
    ASSERT_OK(numbers->Add(42));
    const auto written = As<IJSONObjectEx>(ObjectFrom());
    ASSERT_OK(written->AddSerializedObject(nullptr, a, SampleSet().get()));
    // A name already in use is refused, and the first value stays.
    EXPECT_RESULT(written->AddSerializedObject(nullptr, a, SampleSet().get()), E_INVALIDARG);
    ASSERT_OK(written->AddSerializedArray(nullptr, u"b"_bstr, As<IJSONArraySerialize>(numbers).get()));

    // Goes through text, so the values must be rebuilt from the JSON alone.
    const auto read = As<IJSONObjectEx>(ObjectFrom(JsonOf(written)));
    ComPtr<IUnknown> value;
    ASSERT_OK(read->GetSerializedObject(nullptr, a, value.put(), nullptr));
    EXPECT_EQ(Get(value, &IPropertySet::GetProperty, u"depth"_bstr).dblVal, 1.5);
    // An array of plain numbers has no place for a "type" member, so the caller names the type.
    ASSERT_OK(read->GetSerializedArray(nullptr, u"b"_bstr, kIntegers, value.put(), nullptr));
    LONG number = 0;
    EXPECT_OK(As<ILongArray>(value)->get_Element(0, &number));
    EXPECT_EQ(number, 42);
    // A missing name is no failure: the call succeeds and the earlier pointer is replaced by null.
    EXPECT_OK(read->GetSerializedObject(nullptr, u"missing"_bstr, value.put(), nullptr));
    EXPECT_EQ(value, nullptr);
}

TEST(SerializedValues, AMissingTypeComesFromTheCallerOrTheTranslator) {
    const auto array = As<IJSONArrayEx>(ArrayFrom());
    ASSERT_OK(array->AddSerializedObject(nullptr, SampleSet().get()));
    ComPtr<IJSONObject> element;
    ASSERT_OK(array->GetValueAsObject(0, element.put(), nullptr));
    // The element is shared with the array, not copied, so this removes the type from what the
    // array reads below.
    ASSERT_OK(element->DeleteMember(u"type"_bstr));
    const auto options = Create<IPropertySet>(CLSID_PropertySet);
    ASSERT_OK(options->SetProperty(u"Translator"_bstr, Variant(Make<TypeSupplier>().get())));

    ComPtr<IUnknown> value;
    VARIANT_BOOL found = VARIANT_TRUE;
    // With options but no type name, this call does not turn to the translator: the element still
    // lacks its type two calls later. It must run before the translator has added the member.
    EXPECT_RESULT(array->GetSerializedValue(options.get(), 0, nullptr, value.put(), &found), E_INVALIDARG);
    EXPECT_EQ(found, VARIANT_FALSE);
    // The set is created, and itself insists on the member.
    EXPECT_RESULT(array->GetSerializedValue(nullptr, 0, u"PropertySet"_bstr, value.put(), &found), E_FAIL);
    EXPECT_RESULT(array->GetSerializedObject(nullptr, 0, value.put(), &found), E_INVALIDARG);
    EXPECT_OK(array->GetSerializedObject(options.get(), 0, value.put(), &found));
    // A null name means the object itself. It now succeeds without a translator, because the one
    // before left its "type" in the shared element.
    EXPECT_OK(As<IJSONObjectEx>(element)->GetSerializedObject(nullptr, nullptr, value.put(), &found));
    // Only "depth" counts; "type" does not become a property.
    EXPECT_EQ(Get(value, &IPropertySet::get_Count), 1);
}

TEST(SerializedValues, OnlyAnObjectFallsBackToAnEmptyArray) {
    ComPtr<IUnknown> value;
    // The element 1 cannot become a property set. An array reports that as a failure, while the
    // object below succeeds with an empty result.
    EXPECT_TRUE(
        FAILED(As<IJSONArrayEx>(ArrayFrom("[[1]]"))->GetSerializedArray(nullptr, 0, kSets, value.put(), nullptr)));
    ASSERT_OK(As<IJSONObjectEx>(ObjectFrom("{'a':[1]}"))->GetSerializedArray(nullptr, a, kSets, value.put(), nullptr));
    // Starts at -1, so the 0 proves that the count was written.
    LONG count = -1;
    EXPECT_OK(As<IPropertySetArray>(value)->get_Count(&count));
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace vemo::test
