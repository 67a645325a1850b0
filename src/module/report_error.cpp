#include "module/report_error.h"

#include "vemo/platform/com_ptr.h"
#include "vemo/platform/error_info.h"

namespace vemo {

HRESULT ReportError(const UnknownErrorBase& object, HRESULT result, StringView description, REFIID iid) noexcept {
    ComPtr<ICreateErrorInfo> error;
    BString text;
    if (FAILED(CreateErrorInfo(error.put())) || FAILED(CopyOut(description, text.put()))) return result;
    error->SetGUID(iid);
    error->SetHelpFile(object.GetErrorHelpFile());
    error->SetDescription(text);
    error->SetSource(object.GetErrorSource());
    SetErrorInfo(0, Query<IErrorInfo>(error).get());
    return result;
}

HRESULT ReportError(const UnknownErrorBase& object, HRESULT result, StringId description, REFIID iid) noexcept {
    const StringView text = LoadString(description);
    return text.empty() ? result : ReportError(object, result, text, iid);
}

}  // namespace vemo
