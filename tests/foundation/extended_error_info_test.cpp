/*
 * Checks the collection of error records: which records it keeps, which one it shows as the error,
 * and where its texts come from. `Add` posts one record with a description and a source as its two
 * arguments. Without a lookup class the description comes straight from those arguments; with one,
 * the class is created and asked for the text.
 */
#include <fmt/format.h>

#include "support/faults.h"
#include "support/testing.h"
#include "vemo/platform/error_info.h"
#include "vemo/platform/memory.h"

namespace vemo::test {
namespace {

HRESULT Add(IErrorRecords& records, const VARIANT& description, REFCLSID lookup = GUID_NULL) {
    const Variant source(u"source");
    // Plain copies that own nothing. The source text is freed when this function returns, so the
    // texts the tests read later must come from the collection's own copy.
    VARIANT arguments[] = {description, source};
    DISPPARAMS parameters{arguments, nullptr, 2, 0};
    ERRORINFO info{E_FAIL, 0, lookup, IStream::kIID, 0};
    return records.AddErrorRecord(&info, 77, &parameters, nullptr, 0);
}

TEST(ExtendedErrorInfo, KeepsTheNewestRecordsAndShowsTheFirst) {
    const auto records = Create<IErrorRecords>(CLSID_VEMOExtendedErrorInfo);
    // One more than the collection keeps. Index 0 is the newest, text 1024, and index 1023 is text
    // 1. Text 0 has left the list, yet the error as a whole still shows it.
    for (int i = 0; i < 1025; ++i) ASSERT_OK(Add(*records, Variant(ToUtf16(std::to_string(i)))));
    EXPECT_EQ(Get(records, &IErrorCollection::get_ErrorCount), 1024);
    EXPECT_EQ(Get(records, &IErrorCollection::get_ErrorDescription, 0), u"1024");
    EXPECT_EQ(Get(records, &IErrorCollection::get_ErrorDescription, 1023), u"1");
    EXPECT_EQ(Get(records, &IErrorInfo::GetDescription), u"0");
    EXPECT_EQ(Get(records, &IErrorInfo::GetSource), u"source");
    EXPECT_EQ(Get(records, &IErrorInfo::GetGUID), IStream::kIID);
    // The index is checked before the pointer: 1024 is past the end and gives the record error
    // although the pointer is null too.
    EXPECT_RESULT(records->GetBasicErrorInfo(1024, nullptr), DB_E_BADRECORDNUM);
    EXPECT_RESULT(records->GetBasicErrorInfo(0, nullptr), E_INVALIDARG);

    ASSERT_OK(Add(*records, Variant(5)));
    EXPECT_EQ(Get(records, &IErrorCollection::get_ErrorDescription, 0), u"");
}

TEST(ExtendedErrorInfo, AsksTheLookupClassForTexts) {
    struct Lookup final : Implements<IErrorLookup> {
        HRESULT GetErrorDescription(HRESULT, DWORD id, DISPPARAMS* parameters, LCID locale, BSTR*,
                                    BSTR* text) noexcept override {
            return CopyOut(ToUtf16(fmt::format("{} {} {}", id, parameters->rgvarg[0].lVal, locale)), text);
        }
        HRESULT GetHelpInfo(HRESULT, DWORD, LCID, BSTR*, DWORD* context) noexcept override {
            return CopyOut(9, context);
        }
        HRESULT ReleaseErrors(DWORD) noexcept override { return S_OK; }
    };
    const ScopedClass lookup(Lookup::kIID, [] { return Make<Lookup>(); });
    const auto records = Create<IErrorRecords>(CLSID_VEMOExtendedErrorInfo);
    ASSERT_OK(Add(*records, Variant(5), Lookup::kIID));
    // The text shows what reached the lookup: 77 is the record's dynamic error ID from `Add`, 5
    // the first argument and 1033 the locale, US English.
    EXPECT_EQ(Get(records, &IErrorInfo::GetDescription), u"77 5 1033");
    EXPECT_EQ(Get(records, &IErrorInfo::GetHelpContext), 9u);
}

TEST(ExtendedErrorInfo, CopiesParametersOrFailsCleanly) {
    SweepAllocations([] {
        ComPtr<IErrorRecords> records;
        DISPPARAMS copy{};
        RETURN_IF_FAILED(CreateInstanceAs(records, CLSID_VEMOExtendedErrorInfo));
        RETURN_IF_FAILED(Add(*records, Variant(u"text")));
        RETURN_IF_FAILED(records->GetErrorParameters(0, &copy));
        const bool right = copy.cArgs == 2 && View(copy.rgvarg[0].bstrVal) == u"text" && !copy.rgdispidNamedArgs;
        // The caller owns the copied parameters. The values are cleared before the array that
        // holds them is freed, and the comparison comes first because clearing frees the text it
        // reads.
        for (UINT i = 0; i < copy.cArgs; ++i) VariantClear(&copy.rgvarg[i]);
        CoTaskMemFree(copy.rgvarg);
        return right ? S_OK : kWrongResult;
    });
}

}  // namespace
}  // namespace vemo::test
