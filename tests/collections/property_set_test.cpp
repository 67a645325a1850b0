/*
 * Checks the property set as an ordered list of named values whose names ignore case, first
 * against a plain model under random changes, then call by call. SetOf() builds most sets, and
 * NamesOf() reads the names back in stored order. The stream tests compare and feed raw bytes and
 * pin down what a failed load leaves in the set. The last test runs the main calls while
 * allocations are refused.
 */
#include <cmath>
#include <random>

#include "collections.h"

namespace vemo::test {
namespace {

std::vector<String> NamesOf(const auto& set) {
    Variant names;
    Variant values;
    Require(set->GetAllProperties(&names, &values));
    // The elements belong to `names`, which ends with this function, so the texts are copied into
    // the result.
    const auto texts = ElementsOf<BSTR>(names);
    return {texts.begin(), texts.end()};
}

// Matrices of one shape are told apart by their last element; the lower bound applies to both
// dimensions.
Variant Matrix(ULONG rows, ULONG columns, LONG last, LONG lowerBound = 0) {
    const SAFEARRAYBOUND bounds[] = {{rows, lowerBound}, {columns, lowerBound}};
    Variant matrix(VT_ARRAY | VT_I4, SafeArrayCreate(VT_I4, 2, bounds));
    ElementsOf<LONG>(matrix).back() = last;
    return matrix;
}

// The set grows past the size at which it builds an index, and shrinks again.
TEST(PropertySet, AgreesWithAPlainListUnderRandomChanges) {
    const auto set = SetOf({});
    std::vector<String> names;
    std::vector<LONG> values;
    std::mt19937 random;
    for (LONG step = 0; step < 4000; ++step) {
        const String name = ToUtf16((random() % 2 ? "Name" : "nAME") + std::to_string(random() % 80));
        const std::size_t place = std::ranges::find(names, MakeLower(name), MakeLower) - names.begin();
        const bool known = place < names.size();
        Variant value;
        ASSERT_RESULT(set->GetProperty(BString(name), &value), known ? S_OK : E_FAIL);
        ASSERT_TRUE(!known || value.lVal == values[place]);
        // Phases of 500 steps take turns: in the first, three steps of four set a property, and in
        // the next every step removes one, which lets the set grow and shrink again.
        if (step / 500 % 2 == 0 && random() % 4 != 0) {
            ASSERT_OK(set->SetProperty(BString(name), Variant(step)));
            if (!known) names.push_back(name);
            // For a new name `place` is the old size, so the list must grow before the value is
            // stored. A known name keeps its first spelling even when it is set through the other.
            values.resize(names.size());
            values[place] = step;
        } else {
            ASSERT_RESULT(set->RemoveProperty(BString(name)), known ? S_OK : S_FALSE);
            if (!known) continue;
            // Removal moves the last property into the gap: a, b, c without a becomes c, b.
            std::swap(names[place], names.back());
            values[place] = values.back();
            names.pop_back();
            values.pop_back();
        }
        ASSERT_EQ(NamesOf(set), names);
    }
}

TEST(PropertySet, GetsAndSetsManyAtOnce) {
    const auto set = SetOf({});
    const Variant values = ArrayOf<VARIANT>(VT_VARIANT, {Variant(1), Variant(u"two"), Variant(3)});
    // No names at all is fine whatever the number of values, but two names for three values is an
    // error, and so are names that are not texts. None of these calls stores anything.
    EXPECT_OK(set->SetProperties(Strings({}), values));
    EXPECT_RESULT(set->SetProperties(Strings({u"a", u"b"}), values), E_INVALIDARG);
    EXPECT_RESULT(set->SetProperties(values, values), E_INVALIDARG);
    EXPECT_TRUE(NamesOf(set).empty());
    // The null name is stored as the empty one, and A writes over a, so 3 replaces 1.
    EXPECT_OK(set->SetProperties(Strings({u"a", nullptr, u"A"}), values));

    Variant found;
    EXPECT_OK(set->GetProperties(Strings({u"", u"a"}), found.put()));
    EXPECT_EQ(Stored(found), Stored(ArrayOf<VARIANT>(VT_VARIANT, {Variant(u"two"), Variant(3)})));
    EXPECT_RESULT(set->GetProperties(Strings({u"", u"missing"}), found.put()), E_FAIL);
    EXPECT_OK(set->GetProperties(Strings({}), &found));
    EXPECT_EQ(found.vt, VT_EMPTY);
    // The set does not report itself dirty, even after the changes above.
    EXPECT_RESULT(As<IPersistStream>(set)->IsDirty(), S_FALSE);
}

TEST(PropertySet, KeepsTheOldValueWhenTheCopyFails) {
    const auto set = SetOf({{u"a", Variant(u"old")}});
    // 0x77 is no valid variant type, so copying the value fails. The old text of a must survive,
    // and b must not appear with an empty value.
    EXPECT_RESULT(set->SetProperty(u"a"_bstr, Variant(0x77, 0)), DISP_E_BADVARTYPE);
    EXPECT_RESULT(set->SetProperty(u"b"_bstr, Variant(0x77, 0)), DISP_E_BADVARTYPE);
    EXPECT_TRUE(AreEqual(set, SetOf({{u"a", Variant(u"old")}})));
}

TEST(PropertySet, ComparesValuesByType) {
    LONG target = 0;
    const auto object = SetOf({});
    // Ignoring case reaches plain texts, but not texts inside arrays, nor é against É. Arrays are
    // compared by shape and elements, not by lower bound. Types the comparison does not handle
    // give an error even for identical values.
    const struct {
        Variant a, b;
        bool equal, equalNoCase;
        HRESULT result = S_OK;
    } cases[] = {
        {Variant(1), Variant(1), true, true},
        {Variant(1), Variant(SHORT{1}), false, false},
        {Variant(0.0), Variant(-0.0), true, true},
        {Variant(NAN), Variant(NAN), false, false},
        {Variant(u"abc"), Variant(u"ABC"), false, true},
        {Variant(u"é"), Variant(u"É"), false, false},
        {Variant(u""), Variant(BSTR{}), true, true},
        {Strings({u"a", nullptr}), Strings({u"a", u""}), true, true},
        {Strings({u"a"}), Strings({u"A"}), false, false},
        {Variant(object.get()), Variant(object.get()), true, true},
        {Variant(object.get()), Variant(SetOf({}).get()), false, false},
        {Matrix(2, 3, 7), Matrix(2, 3, 7, 1), true, true},
        {Matrix(2, 3, 7), Matrix(2, 3, 8), false, false},
        {Matrix(2, 3, 0), Matrix(3, 3, 0), false, false},
        {Variant(LONGLONG{1}), Variant(LONGLONG{1}), false, false, E_INVALIDARG},
        {Variant(VT_BYREF | VT_I4, &target), Variant(VT_BYREF | VT_I4, &target), false, false, E_INVALIDARG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        // The two sets differ in the order and the case of their names, which neither comparison
        // may mind.
        const auto a = SetOf({{u"x", c.a}, {u"y", Variant()}});
        const auto b = SetOf({{u"Y", Variant()}, {u"X", c.b}});
        // 1 is neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, so a call that left the
        // result unset would show, also when it fails.
        VARIANT_BOOL equal = 1;
        EXPECT_RESULT(a->IsEqual(b.get(), &equal), c.result);
        EXPECT_EQ(equal, ToVariantBool(c.equal));
        EXPECT_RESULT(a->IsEqualNoCase(b.get(), &equal), c.result);
        EXPECT_EQ(equal, ToVariantBool(c.equalNoCase));
    }
    VARIANT_BOOL equal = 1;
    EXPECT_RESULT(SetOf({{u"a", Variant()}})->IsEqual(SetOf({{u"b", Variant()}}).get(), &equal), E_FAIL);
}

TEST(PropertySet, HasTwoStreamForms) {
    const auto set = SetOf({{u"a", Variant(5)}, {u"b", Variant()}});
    // After the version and count, each property has the byte length of its name, the name, its
    // variant type and its value. An empty value adds nothing after the type: 6 + 12 + 8 = 26
    // bytes.
    const std::string start = "0100 02000000  02000000 6100 0300 05000000  02000000 6200";
    EXPECT_EQ(SavedBytes(set.get()), FromHex(start + "0000"));
    EXPECT_EQ(Get(set, &IPersistStream::GetSizeMax), 26u);

    // An object is written as type 1, VT_NULL, with nothing after it, so it does not survive
    // saving and loading.
    ASSERT_OK(set->SetProperty(u"b"_bstr, Variant(SetOf({}).get())));
    for (const auto& [version, prefix] : {std::pair(14, ""), {15, "115A8E58 9BD0 D111 AA7C00C04FA33A15"}}) {
        const auto stream = StreamOf();
        ASSERT_OK(As<ICIMPersistStream>(set)->Save(stream.get(), version));
        EXPECT_EQ(BytesOf(*stream), FromHex(prefix + start + "0100"));
    }
    // The class comes first only for the reader that asked for that form.
    const auto stream = StreamOf();
    ASSERT_OK(As<ICIMPersistStream>(set)->Save(stream.get(), 15));
    EXPECT_RESULT(LoadBytes(SetOf({}).get(), BytesOf(*stream)), E_FAIL);
    EXPECT_OK(LoadBytes(SetOf({}).get(), FromHex(start + "0100")));

    // A wrong version is refused before anything is cleared, so both properties stay.
    EXPECT_RESULT(LoadBytes(set.get(), FromHex("0200 00000000")), E_FAIL);
    EXPECT_EQ(NamesOf(set).size(), 2u);
    // The bytes stop ahead of the type of b. The old contents are gone by then, and a, which was
    // read whole, remains.
    EXPECT_RESULT(LoadBytes(set.get(), FromHex(start)), E_FAIL);
    EXPECT_EQ(NamesOf(set), std::vector<String>{u"a"});
    EXPECT_OK(LoadBytes(set.get(), FromHex("0100 FFFFFFFF")));
    EXPECT_TRUE(NamesOf(set).empty());
}

TEST(PropertySet, KeepsLoadedDuplicatesApart) {
    for (const LONG others : {0, 50}) {
        std::string stored = Packed(USHORT{1}, others + 2);
        for (LONG i = 0; i < others + 2; ++i) {
            // With 50 others, twin has the value 0, the names 1 to 50 follow, and TWIN comes last
            // with 51. Loading keeps both although their names differ only in case.
            stored += PackedText(i == 0 ? u"twin" : i > others ? u"TWIN" : ToUtf16(std::to_string(i)));
            stored += Packed(VARTYPE{VT_I4}, i);
        }
        const auto set = SetOf({});
        ASSERT_OK(LoadBytes(set.get(), stored));
        // SetProperty and GetProperties use the first of the two, GetProperty and RemoveProperty
        // the last. So the -1 written here is not what GetProperty reads until the last one is
        // removed. This has to hold for 2 properties as well as for 52.
        ASSERT_OK(set->SetProperty(u"Twin"_bstr, Variant(-1)));
        EXPECT_EQ(Property(set, u"twin").lVal, others + 1);
        Variant found;
        ASSERT_OK(set->GetProperties(Strings({u"TWIN"}), found.put()));
        EXPECT_EQ(ElementsOf<VARIANT>(found)[0].lVal, -1);
        ASSERT_OK(set->RemoveProperty(u"twin"_bstr));
        EXPECT_EQ(Property(set, u"twin").lVal, -1);
    }
}

TEST(PropertySet, SurvivesEveryRefusedAllocation) {
    SweepAllocations([] {
        ComPtr<IPropertySet> set;
        RETURN_IF_FAILED(CreateInstanceAs(set, CLSID_PropertySet));
        // These are 40 one-letter names from 0 to W, with no small letters among them, so none
        // coincide when case is ignored.
        for (char16_t c = u'0'; c < u'X'; ++c) RETURN_IF_FAILED(set->SetProperty(BString(String(1, c)), Variant(u"x")));
        ComPtr<IClone> clone;
        Variant names;
        Variant values;
        RETURN_IF_FAILED(Query<IClone>(set)->Clone(clone.put()));
        RETURN_IF_FAILED(set->GetAllProperties(&names, &values));
        // Writing back the set's own names and values must change nothing, so it still has to
        // equal the clone taken before.
        RETURN_IF_FAILED(set->SetProperties(names, values));
        VARIANT_BOOL equal = VARIANT_FALSE;
        RETURN_IF_FAILED(set->IsEqual(Query<IPropertySet>(clone).get(), &equal));
        return equal ? S_OK : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
