#include "module/extended_error_info.h"

#include <memory>
#include <span>

#include "vemo/platform/memory.h"

namespace vemo {
namespace {

struct ErrorTexts {
    BString source;
    BString description;
    BString helpFile;
    DWORD helpContext = 0;
};

HRESULT CopyArguments(std::span<const VARIANT> source, std::vector<Variant>& copies) {
    copies.resize(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) RETURN_IF_FAILED(copies[i].CopyFrom(source[i]));
    return S_OK;
}

BString TextOf(const VARIANT& value) { return value.vt == VT_BSTR ? BString::Copy(value.bstrVal) : BString(); }

HRESULT MakeErrorInfo(const ErrorTexts& texts, REFIID iid, IErrorInfo** info) noexcept {
    const auto orEmpty = [](const BString& text) { return text ? text.get() : u""; };
    ComPtr<ICreateErrorInfo> error;
    RETURN_IF_FAILED(CreateErrorInfo(error.put()));
    RETURN_IF_FAILED(error->SetDescription(orEmpty(texts.description)));
    RETURN_IF_FAILED(error->SetGUID(iid));
    RETURN_IF_FAILED(error->SetHelpContext(texts.helpContext));
    RETURN_IF_FAILED(error->SetHelpFile(orEmpty(texts.helpFile)));
    RETURN_IF_FAILED(error->SetSource(orEmpty(texts.source)));
    return Query<IErrorInfo>(error).CopyTo(info);
}

/// Null for no elements.
template <class T>
std::unique_ptr<T[], HeapDeleter> AllocateForCaller(std::size_t count) {
    if (count == 0) return nullptr;
    std::unique_ptr<T[], HeapDeleter> block(static_cast<T*>(CoTaskMemAlloc(count * sizeof(T))));
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

VEMOExtendedErrorInfo::VEMOExtendedErrorInfo() {
    ComPtr<ICreateErrorInfo> blank;
    if (FAILED(CreateErrorInfo(blank.put()))) throw std::bad_alloc();
    m_first = Query<IErrorInfo>(blank);
}

HRESULT VEMOExtendedErrorInfo::CheckRecord(ULONG record, const void* out) const noexcept {
    // Hosts probe for the count with a null out, so the record number is checked first.
    if (record >= m_records.size()) return DB_E_BADRECORDNUM;
    return out ? S_OK : E_INVALIDARG;
}

HRESULT VEMOExtendedErrorInfo::AddErrorRecord(ERRORINFO* info, DWORD lookupId, DISPPARAMS* parameters,
                                              IUnknown* customError, DWORD) noexcept try {
    const DISPPARAMS given = parameters ? *parameters : DISPPARAMS{};
    if (!info || (given.cArgs && !given.rgvarg) || (given.cNamedArgs && !given.rgdispidNamedArgs)) return E_INVALIDARG;

    ErrorRecord record{
        *info, lookupId, {}, {given.rgdispidNamedArgs, given.rgdispidNamedArgs + given.cNamedArgs}, customError};
    RETURN_IF_FAILED(CopyArguments({given.rgvarg, given.cArgs}, record.arguments));
    m_records.push_front(std::move(record));
    if (m_records.size() > kMostRecords) m_records.pop_back();

    if (ComPtr<IErrorInfo> first; m_records.size() == 1 && SUCCEEDED(GetErrorInfo(0, LOCALE_ENGLISH_US, first.put()))) {
        m_first = std::move(first);
    }
    return S_OK;
}
CATCH_RETURN

HRESULT VEMOExtendedErrorInfo::GetBasicErrorInfo(ULONG record, ERRORINFO* info) noexcept {
    RETURN_IF_FAILED(CheckRecord(record, info));
    return CopyOut(m_records[record].info, info);
}

HRESULT VEMOExtendedErrorInfo::GetCustomErrorObject(ULONG record, REFIID iid, IUnknown** object) noexcept {
    RETURN_IF_FAILED(CheckRecord(record, object));
    *object = nullptr;
    const ComPtr<IUnknown>& custom = m_records[record].customError;
    return custom ? custom->QueryInterface(iid, reinterpret_cast<void**>(object)) : S_OK;
}

HRESULT VEMOExtendedErrorInfo::GetErrorInfo(ULONG number, LCID locale, IErrorInfo** info) noexcept try {
    RETURN_IF_FAILED(CheckRecord(number, info));
    *info = nullptr;
    ErrorRecord& record = m_records[number];
    ErrorTexts texts;
    if (record.info.clsid == GUID_NULL) {
        if (record.arguments.size() == 2) {
            texts.description = TextOf(record.arguments[0]);
            texts.source = TextOf(record.arguments[1]);
        }
    } else if (const auto lookup = CreateInstanceAs<IErrorLookup>(record.info.clsid)) {
        DISPPARAMS parameters{record.arguments.data(), record.namedArguments.data(),
                              static_cast<UINT>(record.arguments.size()),
                              static_cast<UINT>(record.namedArguments.size())};
        RETURN_IF_FAILED(lookup->GetErrorDescription(record.info.hrError, record.lookupId, &parameters, locale,
                                                     texts.source.put(), texts.description.put()));
        RETURN_IF_FAILED(lookup->GetHelpInfo(record.info.hrError, record.lookupId, locale, texts.helpFile.put(),
                                             &texts.helpContext));
    }
    return MakeErrorInfo(texts, record.info.iid, info);
}
CATCH_RETURN

HRESULT VEMOExtendedErrorInfo::GetErrorParameters(ULONG number, DISPPARAMS* parameters) noexcept try {
    RETURN_IF_FAILED(CheckRecord(number, parameters));
    *parameters = {};
    const ErrorRecord& record = m_records[number];
    std::vector<Variant> copies;
    RETURN_IF_FAILED(
        CopyArguments({static_cast<const VARIANT*>(record.arguments.data()), record.arguments.size()}, copies));
    auto arguments = AllocateForCaller<VARIANT>(copies.size());
    auto names = AllocateForCaller<DISPID>(record.namedArguments.size());

    std::ranges::transform(copies, arguments.get(), &Variant::detach);
    std::ranges::copy(record.namedArguments, names.get());
    *parameters = {arguments.release(), names.release(), static_cast<UINT>(copies.size()),
                   static_cast<UINT>(record.namedArguments.size())};
    return S_OK;
}
CATCH_RETURN

HRESULT VEMOExtendedErrorInfo::get_ErrorDescription(LONG index, BSTR* description) noexcept {
    RETURN_IF_NULL(description);
    if (index < 0) return E_INVALIDARG;
    ComPtr<IErrorInfo> info;
    RETURN_IF_FAILED(GetErrorInfo(index, LOCALE_ENGLISH_US, info.put()));
    return info->GetDescription(description);
}

}  // namespace vemo
