// The text that goes with a failure code: one error object per thread.
#pragma once

#include "vemo/platform/automation.h"

namespace vemo {

struct IErrorInfo : Extends<IUnknown, "{1CF2B120-547D-101B-8E65-08002B2BD119}"_guid> {
    /// The interface whose method failed.
    virtual HRESULT GetGUID(GUID* iid) noexcept = 0;
    virtual HRESULT GetSource(BSTR* source) noexcept = 0;
    virtual HRESULT GetDescription(BSTR* description) noexcept = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) noexcept = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) noexcept = 0;
};

struct ICreateErrorInfo : Extends<IUnknown, "{22F03340-547D-101B-8E65-08002B2BD119}"_guid> {
    virtual HRESULT SetGUID(REFGUID iid) noexcept = 0;
    virtual HRESULT SetSource(const char16_t* source) noexcept = 0;
    virtual HRESULT SetDescription(const char16_t* description) noexcept = 0;
    virtual HRESULT SetHelpFile(const char16_t* helpFile) noexcept = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) noexcept = 0;
};

struct ISupportErrorInfo : Extends<IUnknown, "{DF0B3D60-548F-101B-8E65-08002B2BD119}"_guid> {
    /// S_OK when failures of that interface may leave error information.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) noexcept = 0;
};

struct ERRORINFO {
    HRESULT hrError;
    DWORD dwMinor;
    CLSID clsid;  ///< The class that looks the texts up, or GUID_NULL.
    IID iid;      ///< The interface that failed.
    DISPID dispid;
};
static_assert(sizeof(ERRORINFO) == 44);

/// Several errors in one object. Record 0 is the newest; a number beyond the last answers DB_E_BADRECORDNUM.
struct IErrorRecords : Extends<IUnknown, "{0C733A67-2A1C-11CE-ADE5-00AA0044773D}"_guid> {
    virtual HRESULT AddErrorRecord(ERRORINFO* info, DWORD lookupId, DISPPARAMS* parameters, IUnknown* customError,
                                   DWORD dynamicErrorId) noexcept = 0;
    virtual HRESULT GetBasicErrorInfo(ULONG record, ERRORINFO* info) noexcept = 0;
    virtual HRESULT GetCustomErrorObject(ULONG record, REFIID iid, IUnknown** object) noexcept = 0;
    virtual HRESULT GetErrorInfo(ULONG record, LCID locale, IErrorInfo** info) noexcept = 0;
    /// The caller clears the arguments and frees both arrays with `CoTaskMemFree`.
    virtual HRESULT GetErrorParameters(ULONG record, DISPPARAMS* parameters) noexcept = 0;
    virtual HRESULT GetRecordCount(ULONG* count) noexcept = 0;
};

/// Supplies the texts of error records; implemented by the components that report them.
struct IErrorLookup : Extends<IUnknown, "{0C733A66-2A1C-11CE-ADE5-00AA0044773D}"_guid> {
    virtual HRESULT GetErrorDescription(HRESULT error, DWORD lookupId, DISPPARAMS* parameters, LCID locale,
                                        BSTR* source, BSTR* description) noexcept = 0;
    virtual HRESULT GetHelpInfo(HRESULT error, DWORD lookupId, LCID locale, BSTR* helpFile,
                                DWORD* helpContext) noexcept = 0;
    virtual HRESULT ReleaseErrors(DWORD dynamicErrorId) noexcept = 0;
};

/// A blank error object, which also answers `IErrorInfo`.
HRESULT CreateErrorInfo(ICreateErrorInfo** info) noexcept VEMO_PLATFORM_FUNCTION(CreateErrorInfo);

/// Replaces the calling thread's error object; null clears it.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) noexcept VEMO_PLATFORM_FUNCTION(SetErrorInfo);

/// Takes the calling thread's error object, leaving none. S_FALSE when there is none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info) noexcept VEMO_PLATFORM_FUNCTION(GetErrorInfo);

}  // namespace vemo
