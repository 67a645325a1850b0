#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "support/faults.h"
#include "support/testing.h"

namespace vemo::test {
namespace {

TEST(Coercion, RoundsHalfToEvenAndRefusesWhatDoesNotFit) {
    LONG referenced = 6;
    const struct {
        Variant value;
        VARTYPE type;
        HRESULT result;
        StringView text;
    } cases[] = {
        {Variant(2.5), VT_I4, S_OK, u"2"},
        {Variant(-3.5), VT_I2, S_OK, u"-4"},
        {Variant(u" 1,234.5001 "), VT_I4, S_OK, u"1235"},
        {Variant(u"12.5e-1"), VT_CY, S_OK, u"1.25"},
        {Variant(u"9223372036854775807"), VT_I8, S_OK, u"9223372036854775807"},
        {Variant(u"-79228162514264337593543950335"), VT_DECIMAL, S_OK, u"-79228162514264337593543950335"},
        {Variant(0.1), VT_DECIMAL, S_OK, u"0.1"},
        {Variant(1.0 / 3), VT_R8, S_OK, u"0.333333333333333"},
        {Variant(1e20), VT_R4, S_OK, u"1E+20"},
        {Variant(true), VT_R8, S_OK, u"-1"},
        {Variant(true), VT_UI1, S_OK, u"255"},
        {Variant(u"FALSE"), VT_BOOL, S_OK, u"0"},
        {Variant(), VT_I4, S_OK, u"0"},
        {Variant(VT_BYREF | VT_I4, &referenced), VT_R8, S_OK, u"6"},
        {Variant(32767.5), VT_I2, DISP_E_OVERFLOW, {}},
        {Variant(-1), VT_UI4, DISP_E_OVERFLOW, {}},
        {Variant(NAN), VT_I8, DISP_E_OVERFLOW, {}},
        {Variant(u"1e99999999999"), VT_R8, DISP_E_OVERFLOW, {}},
        {Variant(3e6), VT_DATE, DISP_E_OVERFLOW, {}},
        {Variant(u"inf"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        {Variant(u"1e"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        {Variant(VT_NULL, 0), VT_I4, DISP_E_TYPEMISMATCH, {}},
    };
    for (const auto& c : cases) {
        Variant converted;
        EXPECT_RESULT(converted.ConvertFrom(c.value, c.type), c.result) << "case " << &c - cases;
        ASSERT_OK(converted.ConvertFrom(converted, VT_BSTR));
        EXPECT_EQ(View(converted.bstrVal), c.text) << "case " << &c - cases;
    }
}

TEST(Dates, TheFractionOfANegativeDateCountsForward) {
    SYSTEMTIME time{};
    ASSERT_TRUE(VariantTimeToSystemTime(-1.25, &time));
    EXPECT_EQ(std::tuple(time.wYear, time.wMonth, time.wDay, time.wDayOfWeek, time.wHour),
              std::tuple(1899, 12, 29, 5, 6));
    DATE date = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&time, &date));
    EXPECT_EQ(date, -1.25);
    time.wDay = 32;
    EXPECT_FALSE(SystemTimeToVariantTime(&time, &date));
    EXPECT_FALSE(VariantTimeToSystemTime(NAN, &time));
}

TEST(Text, BadUnicodeBecomesTheReplacementCharacter) {
    EXPECT_EQ(ToUtf16("a\xF0\x9F\x98\x80\xC0\xE2\x82"), u"a\U0001F600\uFFFD\uFFFD");
    EXPECT_EQ(ToUtf8(String{u'é', 0xD800, u'x'}), "é\uFFFDx");
    // What a host prints keeps the whole BSTR, past its zero units.
    const BString text(StringView(u"a\0é\U0001F600\xDC00\xD800", 7));
    EXPECT_EQ(Utf8Text(View(text)), std::string_view("a\0é\U0001F600\uFFFD\uFFFD", 14));
    EXPECT_EQ(Utf8Text({}), "");
    // A BSTR handed over as it is, null included, is taken whole too.
    EXPECT_EQ(Utf8Text(text.get()), std::string_view("a\0é\U0001F600\uFFFD\uFFFD", 14));
    EXPECT_EQ(Utf8Text(BSTR{}), "");
}

TEST(Text, DecodesACharacterOfEveryWidthAtEveryPlaceOfTheBlocks) {
    // Texts of ASCII are taken many bytes at a time: the other characters, good or bad, must come out whole wherever
    // they stand, and nothing may come after the end.
    const struct {
        std::string_view bytes;
        StringView units;
    } characters[] = {{"", u""},
                      {"\xC3\xA9", u"\u00E9"},
                      {"\xE2\x82\xAC", u"\u20AC"},
                      {"\xF0\x9F\x98\x80", u"\U0001F600"},
                      {"\xE2\x82", u"\uFFFD"},
                      {"\x80", u"\uFFFD"}};
    for (const auto& [bytes, units] : characters) {
        for (std::size_t size = 0; size <= 70; ++size) {
            for (std::size_t at = 0; at <= size; ++at) {
                const std::string text = std::string(at, 'x') + std::string(bytes) + std::string(size - at, 'y');
                const String expected = String(at, u'x') + String(units) + String(size - at, u'y');
                ASSERT_EQ(ToUtf16(text), expected) << size << " " << at << " " << bytes.size();
            }
        }
    }
}

TEST(Text, ATextHoldsNothingOfOneFreedBefore) {
    // Freed blocks of short texts serve again, so each size is freed full of letters and then asked for empty.
    for (const UINT length : {0u, 1u, 3u, 4u, 7u, 8u, 60u, 61u, 124u, 125u, 126u, 200u}) {
        SysFreeString(SysAllocString(String(length + 1, u'x').c_str()));
        const BSTR empty = SysAllocStringLen(nullptr, length);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(SysStringLen(empty), length);
        EXPECT_EQ(String(empty, length + 1), String(length + 1, u'\0')) << length;
        SysFreeString(empty);

        SysFreeString(SysAllocString(String(length + 2, u'y').c_str()));
        const BSTR odd = SysAllocStringByteLen(nullptr, 2 * length + 1);
        EXPECT_EQ(SysStringByteLen(odd), 2 * length + 1);
        const auto* bytes = reinterpret_cast<const char*>(odd);
        EXPECT_EQ(std::string(bytes, 2 * length + 3), std::string(2 * length + 3, '\0')) << length;
        SysFreeString(odd);
    }
}

TEST(Text, HoldsEveryByteOfItsSourceAndThenThreeZeros) {
    // Short texts are copied in pieces of their own, so every length up to past the longest kept block is tried, each
    // from a source that starts at an odd address and into blocks that were freed full of zeros.
    std::string source(320, '\0');
    for (std::size_t at = 0; at < source.size(); ++at) source[at] = static_cast<char>(at * 7 + 1);
    for (UINT size = 0; size <= 300; ++size) {
        SysFreeString(SysAllocStringByteLen(nullptr, size));
        const BSTR text = SysAllocStringByteLen(source.data() + 1, size);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(SysStringByteLen(text), size);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), size + 3),
                  source.substr(1, size) + '\0' + '\0' + '\0')
            << size;
        SysFreeString(text);
    }
}

TEST(Text, EndsAtItsFirstZeroUnitThoughItEndsAPage) {
    // Between pages that may not be read, in a page of zero units: the zeros before a text are not its end, and the
    // measure of one that ends or starts a page reads no further.
    const long page = sysconf(_SC_PAGESIZE);
    auto* const pages = static_cast<char*>(mmap(nullptr, 3 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages + page, page, PROT_READ | PROT_WRITE), 0);
    auto* const units = reinterpret_cast<char16_t*>(pages + page);
    const auto count = static_cast<std::size_t>(page) / sizeof(char16_t);
    for (std::size_t length = 0; length <= 40; ++length) {
        for (const std::size_t start : {count - length - 1, std::size_t{0}, std::size_t{5}}) {
            std::fill(units, units + count, u'\0');
            std::fill(units + start, units + start + length, u'\x2A61');
            const BSTR text = SysAllocString(units + start);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(View(text), String(length, u'\x2A61')) << length << " from " << start;
            SysFreeString(text);
        }
    }
    munmap(pages, 3 * page);
}

TEST(Text, EveryAllocationCanBeRefusedThoughAFreedBlockWaits) {
    // Each text is freed before the next of its size is asked for, so that a block kept from the first could serve
    // the second without the heap. A test that refuses the n-th allocation must still meet every one.
    int runs = 0;
    SweepAllocations([&] {
        ++runs;
        for (const UINT length : {0u, 1u, 60u, 124u, 200u}) {
            for (int i = 0; i < 2; ++i) {
                const BSTR text = SysAllocStringLen(nullptr, length);
                if (!text) return E_OUTOFMEMORY;
                SysFreeString(text);
            }
        }
        return S_OK;
    });
    EXPECT_EQ(runs, 11);  // One refusing each of the ten allocations, and one that gets them all.
}

TEST(SafeArrays, AreFilledByAHostWithoutTheOwnerTypes) {
    SAFEARRAY* const array = SafeArrayCreateVector(VT_BSTR, 0, 1);
    BSTR* texts = nullptr;
    ASSERT_OK(SafeArrayAccessData(array, reinterpret_cast<void**>(&texts)));
    texts[0] = SysAllocStringByteLen("a\0b\0c", 5);
    EXPECT_RESULT(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    ASSERT_OK(SafeArrayUnaccessData(array));

    SAFEARRAY* copy = nullptr;
    VARTYPE type = VT_EMPTY;
    ASSERT_OK(SafeArrayCopy(array, &copy));
    ASSERT_OK(SafeArrayDestroy(array));
    ASSERT_OK(SafeArrayGetVartype(copy, &type));
    const BSTR text = *static_cast<BSTR*>(copy->pvData);
    EXPECT_EQ(std::tuple(type, SysStringLen(text), SysStringByteLen(text)), std::tuple(VT_BSTR, 2u, 5u));
    ASSERT_OK(SafeArrayDestroy(copy));
}

}  // namespace
}  // namespace vemo::test
