/*
 * Tests the variant vector from two sides: its COM interface, which takes and returns variants,
 * and the std::vector<Value> behind it, which shows the stored kinds and lets a test fill or
 * shuffle elements directly. The earlier tests follow values through conversion, reading, saving
 * and loading. The sorting tests compare the result with a list written in order or with a
 * standard sort, at sizes from a few elements up to about a hundred thousand. The rest cover
 * cloning, damaged input and refused allocations.
 */
#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <ranges>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "collections.h"
#include "vemo/compact_value.h"
#include "vemo/time.h"

namespace vemo::test {
namespace {

using namespace ZELB;
using namespace std::literals;

// The text form of CLSID_VariantVector. With braces and capitals it is stored as a GUID, while the
// same text in lower case stays text.
constexpr auto kGuidText = u"{0F016152-CF38-41A1-80AD-FD2F07547E9A}";

// Elements are wrapped in variants and so go through the vector's own conversions. Without
// arguments the vector is empty.
ComPtr<IVariantVector> VectorOf(const auto&... elements) {
    return Filled<IVariantVector>(CLSID_VariantVector, Variant(elements)...);
}

// The reference points into the COM object, so the caller must keep that object alive while using
// it. Elements written this way skip the conversion from variants and can have kinds or values
// that Add would not produce.
std::vector<Value>& ValuesOf(const auto& vector) { return *As<ICPPVariantVector>(vector)->GetVector(); }

Variant ElementOf(const auto& vector, ULONGLONG index) { return Get(vector, &IVariantVector::get_Element, index); }

// Covers conversion on the way in and out. Small integers widen, so true comes back as the SHORT
// -1, and types without a kind of their own become an error with code 0. Short forms hold up to
// seven bytes of UTF-8: "12345é" takes 5 + 2 = 7 and fits, "123456é" takes 8 and doesn't.
TEST(VariantVector, KeepsEachTypeAsItsKind) {
    const struct {
        Variant in;
        ValueKind kind;
        // The variant expected back where it differs from the one put in.
        std::optional<Variant> changed = {};
    } cases[] = {
        {Variant(), KindEmpty},
        {Variant(VT_NULL, 0), KindNull},
        {Variant(true), KindInt16, Variant(SHORT{-1})},
        {Variant(VT_I1, std::int8_t{-3}), KindInt16, Variant(SHORT{-3})},
        {Variant(VT_INT, -4), KindInt32, Variant(-4)},
        {Variant(LONGLONG{1} << 40), KindInt64},
        {Variant(1.5f), KindFloat},
        {Variant(2.5), KindDouble},
        {Variant(VT_DATE, -1.25), KindDate},
        {Variant(VT_UI4, 7), KindError, Variant(VT_ERROR, 0)},
        {Variant(VT_UI1, BYTE{7}), KindError, Variant(VT_ERROR, 0)},
        {Variant(VT_CY, LONGLONG{7}), KindError, Variant(VT_ERROR, 0)},
        {Variant(VT_DISPATCH, static_cast<IUnknown*>(nullptr)), KindError, Variant(VT_ERROR, 0)},
        {Variant(VT_UNKNOWN, nullptr), KindError, Variant(VT_ERROR, 0)},
        {Variant(u""), KindShortText},
        {Variant(u"12345é"), KindShortText},
        {Variant(u"123456é"), KindText},
        {Variant(u"a\0b"sv), KindShortText, Variant(u"a")},
        {Variant(kGuidText), KindGuid},
        {Variant(MakeLower(kGuidText)), KindText},
        {Variant(GuidText(GUID_NULL)), KindText},
        {Variant(StreamOf("1234567").get()), KindShortBytes},
        {Variant(StreamOf("12345678").get()), KindBytes},
    };
    const auto vector = VectorOf();
    for (const auto& c : cases) {
        // One element is added per row, so the row number is also the element's index.
        const ULONGLONG index = &c - cases;
        SCOPED_TRACE(index);
        ASSERT_OK(vector->Add(c.in));
        EXPECT_EQ(ValuesOf(vector)[index].Kind(), c.kind);
        const Variant& expected = c.changed ? *c.changed : c.in;
        EXPECT_EQ(Stored(ElementOf(vector, index)), Stored(expected));
        VARTYPE type = VT_EMPTY;
        // The returned flag tells GUIDs apart, because the variant type alone doesn't: a GUID
        // reads as a string, just as text does.
        EXPECT_EQ(Get(vector, &IVariantVector::get_ElementType, index, &type), ToVariantBool(c.kind == KindGuid));
        EXPECT_EQ(type, expected.vt);
    }
    // Starts with an element so that loading has something to replace; if it were kept, the
    // comparison would fail.
    const auto loaded = VectorOf(1);
    ASSERT_OK(LoadBytes(loaded.get(), SavedBytes(vector.get())));
    EXPECT_TRUE(AreEqual(vector, loaded));
    EXPECT_TRUE(AreEqual(vector, Get(vector, &IClone::Clone)));
}

TEST(VariantVector, KeepsDatesToTheMillisecond) {
    const std::pair<DATE, LONGLONG> cases[] = {
        {0.5, 43'200'000},  {-0.25, 21'600'000}, {-1.25, -64'800'000}, {1.9999999999, 172'800'000},
        {-1.9999999999, 0}, {INFINITY, kNoDate}, {NAN, kNoDate},       {1e12, kNoDate},
    };
    for (const auto& [date, milliseconds] : cases) {
        const auto vector = Filled<IVariantVector>(CLSID_VariantVector, Variant(VT_DATE, date));
        EXPECT_EQ(ValuesOf(vector)[0].As<LONGLONG>(), milliseconds) << date;
        // A date that can't be kept is stored as kNoDate and read back as null, not as a date.
        EXPECT_EQ(ElementOf(vector, 0).vt, milliseconds == kNoDate ? VT_NULL : VT_DATE);
    }
}

TEST(VariantVector, KeepsATimestampAsItsTimeAndOffset) {
    const auto timestamp = Create<ITimestampOffset>(CLSID_TimestampOffset);
    ASSERT_OK(timestamp->put_Timestamp(45000.5));
    ASSERT_OK(timestamp->put_OffsetInMinutes(-210));
    const auto vector = VectorOf(timestamp.get());
    // Changed after it was added: the vector must have taken the time itself and not a reference
    // to the object, so 45000.5 is still expected below.
    ASSERT_OK(timestamp->put_Timestamp(1));
    // Put in directly, since it stands for a timestamp without a valid time. It has to survive
    // saving and then read as NaN.
    ValuesOf(vector).emplace_back(DateOffset{kNoDate, 0});

    const auto loaded = VectorOf();
    ASSERT_OK(LoadBytes(loaded.get(), SavedBytes(vector.get())));
    EXPECT_TRUE(AreEqual(vector, loaded));
    EXPECT_EQ(Get(ElementOf(loaded, 0).punkVal, &ITimestampOffset::get_Timestamp), 45000.5);
    EXPECT_EQ(Get(ElementOf(loaded, 0).punkVal, &ITimestampOffset::get_OffsetInMinutes), -210);
    EXPECT_TRUE(std::isnan(Get(ElementOf(loaded, 1).punkVal, &ITimestampOffset::get_Timestamp)));
}

TEST(VariantVector, ChecksIndexesAndKinds) {
    const auto vector = VectorOf(kGuidText, u"a long first text", u"a long second text", u"a long third text");
    const auto native = As<ICPPVariantVector>(vector);
    GUID guid{};
    // Starts out non-null, so the check below proves that the refused call cleared it.
    Utf8View text{"x", 1};
    EXPECT_EQ(Get(vector, &IVariantVector::get_ElementGUID, 0), CLSID_VariantVector);
    EXPECT_RESULT(vector->get_ElementGUID(1, &guid), E_ILLEGAL_METHOD_CALL);
    EXPECT_RESULT(native->GetStringElement(0, &text), E_ILLEGAL_METHOD_CALL);
    EXPECT_EQ(text.data, nullptr);
    EXPECT_RESULT(vector->get_Element(4, nullptr), E_INVALIDARG);
    // The start must be an existing element even when nothing is to be removed; with four
    // elements, index 4 is already out of range.
    EXPECT_RESULT(vector->RemoveRange(4, 0), E_INVALIDARG);
    // 1 + UINT64_MAX wraps to 0, so an end computed by plain addition would look valid.
    EXPECT_RESULT(vector->RemoveRange(1, UINT64_MAX), E_INVALIDARG);
    EXPECT_RESULT(vector->Resize(UINT64_MAX), E_OUTOFMEMORY);
    EXPECT_FALSE(Query<IPersist>(vector));
    EXPECT_OK(As<IPersistStream>(vector)->IsDirty());

    EXPECT_OK(vector->RemoveRange(0, 2));
    EXPECT_OK(native->GetStringElement(1, &text));
    // The view points into the very element being replaced: skipping the seven characters of "a
    // long " leaves "third". The new text must be taken before the old one is given up.
    EXPECT_OK(native->PutStringElement(1, {text.data + 7, 5}));
    EXPECT_OK(native->AddString({}));
    EXPECT_OK(vector->put_ElementGUID(0, CLSID_VariantVector));
    EXPECT_TRUE(AreEqual(vector, VectorOf(kGuidText, u"third", u"")));
}

TEST(VariantVector, SortsByKindThenValue) {
    // Long byte values sort by this hash, so the list below depends on it: "abcdefghi" comes
    // before "abcdefgh" because 0x67... is less than 0xE7....
    EXPECT_EQ(HashBytes("abcdefgh"), 0xE7609362F29DBB0F);
    EXPECT_EQ(HashBytes("abcdefghi"), 0x6736A66143725AE8u);
    constexpr LONGLONG kHour = 3'600'000;
    // Kind decides first, so the 64-bit -9 follows the 32-bit 5. Short byte values sort as
    // little-endian numbers would: "za" (0x617A), "az" (0x7A61), "aaa" (0x616161). Timestamps
    // compare by time minus offset: 11:00 at 0 and 12:00 at +60 are the same instant and still
    // stay apart, and 10:00 at -120 is 12:00 and comes last.
    const std::vector<Value> ascending = {Value(),
                                          Value(KindNull),
                                          Value(KindError),
                                          Value(KindInt16, SHORT{-1}),
                                          Value(KindInt16, SHORT{100}),
                                          Value(KindInt32, 5),
                                          Value(KindInt64, LONGLONG{-9}),
                                          Value(KindFloat, 1.0f),
                                          Value(KindDouble, -1.0),
                                          Value(KindDate, kNoDate),
                                          Value(KindDate, kHour),
                                          Value::OfText("aaaaaaaa"),
                                          Value::OfText("abc\0aaaaa"sv),
                                          Value::OfText("abc\0bbbbb"sv),
                                          Value::OfText("z"),
                                          Value::OfText("é"),
                                          Value::OfBytes("za"),
                                          Value::OfBytes("az"),
                                          Value::OfBytes("aaa"),
                                          Value::OfBytes("abcdefghi"),
                                          Value::OfBytes("abcdefgh"),
                                          Value(nullptr),
                                          Value(GuidBytes{1, 2}),
                                          Value(GuidBytes{2, 1}),
                                          Value(DateOffset{kNoDate, 60}),
                                          Value(DateOffset{11 * kHour, 0}),
                                          Value(DateOffset{12 * kHour, 60}),
                                          Value(DateOffset{10 * kHour, -120})};
    // 3000 copies of the 28 values make 84,000 elements, which SortUnique must bring back to 28.
    for (const int copies : {1, 3000}) {
        const auto vector = VectorOf();
        auto& values = ValuesOf(vector);
        for (int i = 0; i < copies; ++i) values.insert(values.end(), ascending.begin(), ascending.end());
        // A default-constructed generator has a fixed seed, so the shuffle is the same on each
        // run.
        std::ranges::shuffle(values, std::mt19937());
        ASSERT_OK(vector->SortUnique());
        EXPECT_TRUE(values == ascending);
    }
}

TEST(VariantVector, SortsManyNumbersOfOneKindAsTheyCompare) {
    std::mt19937_64 random;
    const struct {
        ValueKind kind;
        // Gives doubles for integer kinds too, so the integers it yields must fit a double
        // exactly. That is why the 64-bit case keeps to 52 random bits.
        std::function<double()> next;
    } cases[] = {
        {KindDouble, [&] { return std::ldexp(static_cast<double>(random()), -20) - 8e12; }},
        {KindDouble, [&] { return static_cast<double>(random() % 5) - 2.0; }},  // mostly ties
        {KindDouble, [&] { return random() % 2 ? 0.0 : -0.0; }},
        {KindDouble, [&] { return random() % 3 ? (random() % 2 ? INFINITY : -INFINITY) : 1.0; }},  // the ends
        {KindDouble,
         [&] {  // every exponent and sign, subnormals included
             // A NaN would leave the standard sort below without a valid order. The mask clears
             // its exponent and keeps sign and fraction, which turns it into a subnormal.
             const double number = std::bit_cast<double>(random());
             return std::isnan(number) ? std::bit_cast<double>(random() & 0x800F'FFFF'FFFF'FFFF) : number;
         }},
        {KindInt32, [&] { return random() % 2 ? double{INT32_MAX} : double{INT32_MIN}; }},
        {KindInt32, [&] { return static_cast<double>(static_cast<LONG>(random())); }},
        {KindInt64, [&] { return static_cast<double>(static_cast<LONGLONG>(random() >> 12) - (1LL << 51)); }},
        {KindDate, [&] { return static_cast<double>(random() % 1000); }},
    };
    for (const auto& [kind, next] : cases) {
        // Two runs, three (a tree with a leaf to spare), and one a thread.
        for (const std::size_t count : {std::size_t{9000}, std::size_t{12'001}, std::size_t{100'001}}) {
            const auto vector = VectorOf();
            auto& values = ValuesOf(vector);
            std::vector<double> expected(count);
            for (double& number : expected) {
                number = next();
                values.push_back(kind == KindDouble  ? Value(kind, number)
                                 : kind == KindInt32 ? Value(kind, static_cast<LONG>(number))
                                                     : Value(kind, static_cast<LONGLONG>(number)));
            }
            ASSERT_OK(vector->Sort());
            // The standard sort is the reference, applied to the same numbers outside the vector.
            std::ranges::sort(expected);
            const auto number = [kind](const Value& value) {
                return kind == KindDouble  ? value.As<double>()
                       : kind == KindInt32 ? value.As<LONG>()
                                           : static_cast<double>(value.As<LONGLONG>());
            };
            // Checked first, because the comparison below reads each value as the type of this
            // kind.
            ASSERT_TRUE(std::ranges::all_of(values, [kind](const Value& value) { return value.Kind() == kind; }));
            EXPECT_TRUE(std::ranges::equal(values, expected, {}, number)) << kind << " " << count;
            // -0 equals 0, but none of either may be lost.
            EXPECT_EQ(std::ranges::count_if(values, [&](const Value& value) { return std::signbit(number(value)); }),
                      std::ranges::count_if(expected, [](double n) { return std::signbit(n); }))
                << kind << " " << count;
        }
    }

    // The greatest and least 64-bit numbers, which no double can stand for exactly.
    {
        const auto vector = VectorOf();
        auto& values = ValuesOf(vector);
        // Of 100,000 indexes 33,334 are multiples of 3; they take the two least numbers, and the
        // other 66,666 take the greatest. INT64_MIN and INT64_MIN + 1 are the same as doubles, so
        // a sort that went through doubles could mix them up.
        for (int i = 0; i < 100'000; ++i) values.emplace_back(KindInt64, i % 3 ? INT64_MAX : INT64_MIN + i % 2);
        ASSERT_OK(vector->Sort());
        const auto count = [&](LONGLONG n) {
            return std::ranges::count_if(values, [n](const Value& v) { return v.As<LONGLONG>() == n; });
        };
        EXPECT_TRUE(std::ranges::is_sorted(values, {}, [](const Value& v) { return v.As<LONGLONG>(); }));
        EXPECT_EQ(count(INT64_MAX), 66'666);
        EXPECT_EQ(count(INT64_MIN) + count(INT64_MIN + 1), 33'334);
    }

    // One value of another kind at the end sorts the whole by kind.
    const auto vector = VectorOf();
    auto& values = ValuesOf(vector);
    for (int i = 0; i < 20'000; ++i) values.emplace_back(KindDouble, static_cast<double>(i % 7));
    // The odd one out stands last, where a look at the first elements would miss it. Its kind
    // sorts before doubles, so it must move to the front.
    values.emplace_back(KindInt32, 3);
    ASSERT_OK(vector->Sort());
    EXPECT_EQ(values[0].Kind(), KindInt32);
    EXPECT_TRUE(
        std::ranges::is_sorted(values | std::views::drop(1), {}, [](const Value& v) { return v.As<double>(); }));
}

#if defined(__SSE2__)
/// A host may have its threads flush subnormal results to zero, or read subnormals as zeros; the sort's threads take
/// the caller's mode, and must order the numbers as its comparisons do and keep every one.
TEST(VariantVector, SortsSubnormalsInEveryFloatingPointMode) {
    // The flush-to-zero and denormals-are-zero bits of the MXCSR register.
    constexpr unsigned kFlushToZero = 0x8000;
    constexpr unsigned kSubnormalsAreZero = 0x40;
    const double numbers[] = {0.0, -0.0, 0x1p-1074, -0x1p-1074, 0x1p-1030, -0x1p-1030, DBL_MIN, 1.0};
    std::mt19937_64 random;
    for (const unsigned mode : {kFlushToZero, kSubnormalsAreZero, kFlushToZero | kSubnormalsAreZero}) {
        const auto vector = VectorOf();
        auto& values = ValuesOf(vector);
        // Bit patterns are compared because in these modes subnormals, zeros and their signs can
        // compare equal, which would hide a lost or altered number.
        std::vector<std::uint64_t> bits;
        for (int i = 0; i < 100'001; ++i) {
            values.emplace_back(KindDouble, numbers[random() % std::size(numbers)]);
            bits.push_back(std::bit_cast<std::uint64_t>(values.back().As<double>()));
        }
        const unsigned before = _mm_getcsr();
        _mm_setcsr(before | mode);
        const HRESULT sorted = vector->Sort();
        // Checked in the same mode as the sort, since the mode changes how subnormals compare.
        const bool ordered = std::ranges::is_sorted(values, {}, [](const Value& v) { return v.As<double>(); });
        _mm_setcsr(before);
        // ASSERT_OK leaves the test on failure, so the thread's mode has to be restored before it.
        ASSERT_OK(sorted);
        EXPECT_TRUE(ordered) << mode;
        std::vector<std::uint64_t> after;
        for (const Value& value : values) after.push_back(std::bit_cast<std::uint64_t>(value.As<double>()));
        std::ranges::sort(bits);
        std::ranges::sort(after);
        EXPECT_TRUE(after == bits) << mode;
    }
}
#endif

TEST(VariantVector, SortsNaNsLastAndKeepsThemAll) {
    // NAN is a float, so it is converted first; otherwise it would be stored as another kind than
    // the doubles beside it.
    const auto vector = VectorOf(double{NAN}, 2.0, 0.0, double{NAN}, -0.0, u"text", 2.0);
    ASSERT_OK(vector->SortUnique());
    const auto& values = ValuesOf(vector);
    // The two zeros merge and so do the two 2.0s, but a NaN equals nothing, itself included. That
    // leaves zero, 2.0, two NaNs and the text.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[1].As<double>(), 2.0);
    EXPECT_TRUE(std::isnan(values[2].As<double>()) && std::isnan(values[3].As<double>()));
}

TEST(VariantVector, ClonesObjectsOrIsLeftEmpty) {
    const auto set = SetOf({{u"a", Variant(1)}});
    const auto source = VectorOf(set.get());
    const auto target = VectorOf(1, 2);
    // Assign replaces both old elements with a deep copy: the nested set is equal to the source's
    // set but is another object.
    ASSERT_OK(As<IClone>(target)->Assign(As<IClone>(source).get()));
    EXPECT_FALSE(IsSameObject(ElementOf(target, 0).punkVal, set.get()));
    EXPECT_TRUE(AreEqual(ElementOf(target, 0).punkVal, set));
    EXPECT_RESULT(As<IClone>(target)->Assign(As<IClone>(set).get()), E_NOTIMPL);
    // Starts as true, so the call has to write its answer.
    VARIANT_BOOL same = VARIANT_TRUE;
    EXPECT_OK(As<IClone>(target)->IsIdentical(As<IClone>(source).get(), &same));
    EXPECT_EQ(same, VARIANT_FALSE);

    ASSERT_OK(source->Add(Variant(Create<IUnknown>(CLSID_Set).get())));
    EXPECT_RESULT(As<IClone>(target)->Assign(As<IClone>(source).get()), E_NOINTERFACE);
    // After a failed Assign the target has neither its old elements nor part of the new ones.
    EXPECT_TRUE(ValuesOf(target).empty());
    // Makes the source contain itself; cloning must give up with an error and not recurse without
    // end.
    ASSERT_OK(source->put_Element(0, Variant(source.get())));
    EXPECT_RESULT(As<IClone>(target)->Assign(As<IClone>(source).get()), E_FAIL);
    // Breaks that cycle so that the vector can be freed.
    ASSERT_OK(source->RemoveAll());
}

TEST(VariantVector, StoresACountThatItDoesNotTrust) {
    const auto vector = VectorOf(7);
    // The parts are a two-byte header, an eight-byte count, the two-byte type VT_I4 and the value,
    // with the low byte first: 2 + 8 + 2 + 4 = 16 bytes, the size reported below.
    EXPECT_EQ(SavedBytes(vector.get()), FromHex("0100 0100000000000000 0300 07000000"));
    EXPECT_EQ(Get(vector, &IPersistStream::GetSizeMax), 16u);
    EXPECT_RESULT(LoadBytes(vector.get(), FromHex("0200 0000000000000000")), E_FAIL);
    // A wrong header is refused before the old contents are touched.
    EXPECT_TRUE(AreEqual(vector, VectorOf(7)));
    // The count promises far more elements than the one that follows. Loading must run into the
    // end of the data, not reserve memory for the count, and it keeps the element it had read.
    EXPECT_RESULT(LoadBytes(vector.get(), FromHex("0100 FFFFFFFFFFFFFF0F 0300 08000000")), E_FAIL);
    EXPECT_TRUE(AreEqual(vector, VectorOf(8)));
}

TEST(VariantVector, SortsAloneWhenAThreadIsRefused) {
    constexpr LONG kCount = 20'000;
    const auto vector = VectorOf();
    auto& values = ValuesOf(vector);
    // Sized before the sweep, so the storage of the elements is not among the allocations that can
    // be refused.
    values.resize(kCount);
    SweepAllocations([&] {
        // Refilled on each run, as the run before may have left it sorted. 7919 and 20,000 share
        // no factor, so the values are 0 to 19,999 once each and must end up equal to their
        // indexes.
        for (LONG i = 0; i < kCount; ++i) values[i] = Value(KindInt32, i * 7919 % kCount);
        RETURN_IF_FAILED(vector->Sort());
        for (LONG i = 0; i < kCount; ++i) {
            if (values[i].As<LONG>() != i) return kWrongResult;
        }
        return S_OK;
    });
}

TEST(VariantVector, SurvivesEveryRefusedAllocation) {
    SweepAllocations([] {
        ComPtr<IVariantVector> vector;
        RETURN_IF_FAILED(CreateInstanceAs(vector, CLSID_VariantVector));
        // The GUID is added twice, so SortUnique has a duplicate to remove, and the long text
        // needs memory of its own.
        for (const char16_t* text : {kGuidText, u"a rather long text", kGuidText}) {
            RETURN_IF_FAILED(vector->Add(Variant(text)));
        }
        RETURN_IF_FAILED(vector->SortUnique());
        ComPtr<IClone> clone;
        Variant last;
        RETURN_IF_FAILED(Query<IClone>(vector)->Clone(clone.put()));
        // Two elements remain and text sorts before GUIDs, so index 1 is the GUID, read back as
        // text.
        RETURN_IF_FAILED(Query<IVariantVector>(clone)->get_Element(1, &last));
        return View(last.bstrVal) == kGuidText ? S_OK : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
