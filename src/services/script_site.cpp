#include "services/script_site.h"

#include "hubkit/format.h"
#include "platform/scripting/exception_info.h"
#include "services/message_logger.h"
#include "vemo/platform/host.h"

namespace vemo {
namespace {

void ShowMessage(const char16_t* caption, const String& text) {
    if (MessageLogger::PopupsDisabled()) return;
    if (const auto show = GetHostServices()->showMessage) return show(caption, text.c_str());
    std::fputs(ToUtf8(Format("{}: {}", caption, text)).c_str(), stderr);
}

}  // namespace

HRESULT ScriptSiteHelper::GetItemInfo(const char16_t* name, DWORD wanted, IUnknown** object,
                                      ITypeInfo** type) noexcept {
    if (type) *type = nullptr;
    if (!(wanted & SCRIPTINFO_IUNKNOWN)) return TYPE_E_ELEMENTNOTFOUND;
    RETURN_IF_NULL(object);
    *object = nullptr;
    const ComPtr<IUnknown>* item = namedItems.Lookup(ViewToNul(name));
    return item ? item->CopyTo(object) : TYPE_E_ELEMENTNOTFOUND;
}

HRESULT ScriptSiteHelper::OnScriptError(IActiveScriptError* error) noexcept try {
    if (!error) return S_OK;
    BString sourceText;
    EXCEPINFO exception{};
    error->GetSourcePosition(nullptr, &lastError.line, &lastError.position);
    error->GetSourceLineText(sourceText.put());
    error->GetExceptionInfo(&exception);
    lastError.description = TakeDescription(exception);
    lastError.sourceText = sourceText.view();
    if (displayErrors) {
        ShowMessage(u"Morvane", Format("{}\nLine {}: Position {}: {}\n", lastError.sourceText, lastError.line + 1,
                                       static_cast<ULONG>(lastError.position), lastError.description));
    }
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
