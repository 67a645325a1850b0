#pragma once

#include "platform/text/text.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/error_info.h"

namespace vemo {

/// A plain error object that is handed to somebody, as opposed to the thread's. `info` changes only on success.
inline HRESULT MakeErrorObject(const char16_t* description, REFIID iid, ComPtr<IErrorInfo>& info) noexcept {
    ComPtr<ICreateErrorInfo> created;
    RETURN_IF_FAILED(CreateErrorInfo(created.put()));
    RETURN_IF_FAILED(created->SetDescription(description));
    RETURN_IF_FAILED(created->SetGUID(iid));
    info = Query<IErrorInfo>(created);
    return S_OK;
}

}  // namespace vemo
