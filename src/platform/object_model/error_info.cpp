/*
 * Carries error details from the code that fails to the code that asks, through one slot for each
 * thread. `CreateErrorInfo` makes an empty object, which is filled through the setters of
 * `ICreateErrorInfo`. `SetErrorInfo` puts its `IErrorInfo` side into the slot of the calling
 * thread, and `GetErrorInfo` takes it out on the same thread.
 */
#include "vemo/platform/error_info.h"

#include "platform/service.h"
#include "vemo/platform/implements.h"

namespace vemo {
namespace {

class ErrorObject final : public Implements<IErrorInfo, ICreateErrorInfo> {
public:
    HRESULT GetGUID(GUID* iid) noexcept override { return CopyOut(m_iid, iid); }
    HRESULT GetSource(BSTR* source) noexcept override { return m_source.CopyTo(source); }
    HRESULT GetDescription(BSTR* description) noexcept override { return m_description.CopyTo(description); }
    HRESULT GetHelpFile(BSTR* helpFile) noexcept override { return m_helpFile.CopyTo(helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) noexcept override { return CopyOut(m_helpContext, helpContext); }

    HRESULT SetGUID(REFGUID iid) noexcept override { return CopyOut(iid, &m_iid); }
    HRESULT SetSource(const char16_t* source) noexcept override { return Set(m_source, source); }
    HRESULT SetDescription(const char16_t* description) noexcept override { return Set(m_description, description); }
    HRESULT SetHelpFile(const char16_t* helpFile) noexcept override { return Set(m_helpFile, helpFile); }
    HRESULT SetHelpContext(DWORD helpContext) noexcept override { return CopyOut(helpContext, &m_helpContext); }

private:
    static HRESULT Set(BString& field, const char16_t* text) noexcept {
        // Copying first leaves the old text in place when memory runs out. A null text is no
        // failure: its copy is null too, and the field becomes empty.
        BSTR copy = SysAllocString(text);
        if (text && !copy) return E_OUTOFMEMORY;
        field.attach(copy);
        return S_OK;
    }

    IID m_iid{};
    BString m_source;
    BString m_description;
    BString m_helpFile;
    DWORD m_helpContext = 0;
};

thread_local ComPtr<IErrorInfo> threadError;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** info) noexcept try {
    RETURN_IF_NULL(info);
    *info = nullptr;
    return Make<ErrorObject>().CopyTo(info);
}
CATCH_RETURN

HRESULT SetErrorInfo(ULONG, IErrorInfo* info) noexcept {
    // This replaces an error that nobody has fetched, and null clears the slot.
    threadError = info;
    return S_OK;
}

// Fetching empties the slot and passes its reference to the caller, so a second call gives null
// and S_FALSE until another error is set.
HRESULT GetErrorInfo(ULONG, IErrorInfo** info) noexcept {
    RETURN_IF_NULL(info);
    *info = threadError.detach();
    return *info ? S_OK : S_FALSE;
}

}  // namespace vemo
