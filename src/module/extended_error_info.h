#pragma once

#include <deque>
#include <vector>

#include "module/component.h"
#include "vemo/platform/error_info.h"

namespace vemo {

/// Several error records that also pass for one plain error object: the first record that was added. Hosts that show
/// one message show the first cause, and those that walk the records read the newest as record 0.
class VEMOExtendedErrorInfo final
    : public Component<VEMOExtendedErrorInfo, IErrorInfo, IErrorRecords, IErrorCollection> {
public:
    // The name that the class had in the family's first library; only our own diagnostics read it.
    static constexpr ClassInfo kClass{CLSID_VEMOExtendedErrorInfo, u"CVEMOExtendedErrorInfo"};

    VEMOExtendedErrorInfo();

    HRESULT GetGUID(GUID* iid) noexcept override { return m_first->GetGUID(iid); }
    HRESULT GetSource(BSTR* source) noexcept override { return m_first->GetSource(source); }
    HRESULT GetDescription(BSTR* description) noexcept override { return m_first->GetDescription(description); }
    HRESULT GetHelpFile(BSTR* helpFile) noexcept override { return m_first->GetHelpFile(helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) noexcept override { return m_first->GetHelpContext(helpContext); }

    HRESULT AddErrorRecord(ERRORINFO* info, DWORD lookupId, DISPPARAMS* parameters, IUnknown* customError,
                           DWORD dynamicErrorId) noexcept override;
    HRESULT GetBasicErrorInfo(ULONG record, ERRORINFO* info) noexcept override;
    HRESULT GetCustomErrorObject(ULONG record, REFIID iid, IUnknown** object) noexcept override;
    HRESULT GetErrorInfo(ULONG record, LCID locale, IErrorInfo** info) noexcept override;
    HRESULT GetErrorParameters(ULONG record, DISPPARAMS* parameters) noexcept override;
    HRESULT GetRecordCount(ULONG* count) noexcept override { return CopyOut(m_records.size(), count); }

    HRESULT get_ErrorCount(LONG* count) noexcept override { return CopyOut(m_records.size(), count); }
    HRESULT get_ErrorDescription(LONG index, BSTR* description) noexcept override;

private:
    static constexpr std::size_t kMostRecords = 1024;

    struct ErrorRecord {
        ERRORINFO info;
        DWORD lookupId;
        std::vector<Variant> arguments;
        std::vector<DISPID> namedArguments;
        ComPtr<IUnknown> customError;
    };

    HRESULT CheckRecord(ULONG record, const void* out) const noexcept;

    ComPtr<IErrorInfo> m_first;
    std::deque<ErrorRecord> m_records;  ///< The newest first.
};

}  // namespace vemo
