#pragma once

#include "hubkit/hash.h"
#include "module/component.h"
#include "platform/scripting/active_scripting.h"

namespace vemo {

struct ScriptErrorRecord {
    ULONG line = 0;
    LONG position = 0;
    String sourceText;
    String description;
};

/// Hands named objects to a VBScript or JScript engine, and takes its errors.
class ScriptSiteHelper final : public Component<ScriptSiteHelper, IActiveScriptSite> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"ScriptSiteHelper"};

    HRESULT GetLCID(LCID* locale) noexcept override { return CopyOut(LOCALE_USER_DEFAULT, locale); }
    HRESULT GetItemInfo(const char16_t* name, DWORD wanted, IUnknown** object, ITypeInfo** type) noexcept override;
    HRESULT GetDocVersionString(BSTR* version) noexcept override { return CopyOut(u"0", version); }
    HRESULT OnScriptTerminate(const VARIANT*, const EXCEPINFO*) noexcept override { return S_OK; }
    HRESULT OnStateChange(DWORD) noexcept override { return S_OK; }
    HRESULT OnScriptError(IActiveScriptError* error) noexcept override;
    HRESULT OnEnterScript() noexcept override { return S_OK; }
    HRESULT OnLeaveScript() noexcept override { return S_OK; }

    Hash<String, ComPtr<IUnknown>> namedItems;
    ScriptErrorRecord lastError;
    VARIANT_BOOL displayErrors = VARIANT_FALSE;
};

}  // namespace vemo
