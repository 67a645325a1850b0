// Between the script host and the VBScript and JScript engines. Of an engine only the methods that the host calls are
// declared, so these interfaces are for our own modules alone.
#pragma once

#include "vemo/platform/automation.h"

namespace vemo {

inline constexpr CLSID CLSID_VBScript = "{B54F3741-5B07-11CF-A4B0-00AA004A55E8}"_guid;
inline constexpr CLSID CLSID_JScript = "{F414C260-6AC0-11CF-B6D1-00AA00BBBB58}"_guid;

inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = ResultCode(0x8002802B);

inline constexpr DWORD SCRIPTSTATE_CONNECTED = 2;
inline constexpr DWORD SCRIPTINFO_IUNKNOWN = 1;
inline constexpr DWORD SCRIPTITEM_ISVISIBLE = 2;
inline constexpr DWORD SCRIPTITEM_ISSOURCE = 4;
inline constexpr DWORD SCRIPTITEM_GLOBALMEMBERS = 8;

struct IActiveScriptError : Extends<IUnknown, "{EAE1BA61-A4ED-11CF-8F20-00805F2CD064}"_guid> {
    virtual HRESULT GetExceptionInfo(EXCEPINFO* exception) noexcept = 0;
    /// Both count from 0. `context` is optional.
    virtual HRESULT GetSourcePosition(DWORD* context, ULONG* line, LONG* position) noexcept = 0;
    virtual HRESULT GetSourceLineText(BSTR* text) noexcept = 0;
};

/// The host as an engine sees it.
struct IActiveScriptSite : Extends<IUnknown, "{DB01A1E3-A42B-11CF-8F20-00805F2CD064}"_guid> {
    virtual HRESULT GetLCID(LCID* locale) noexcept = 0;
    virtual HRESULT GetItemInfo(const char16_t* name, DWORD wanted, IUnknown** object, ITypeInfo** type) noexcept = 0;
    virtual HRESULT GetDocVersionString(BSTR* version) noexcept = 0;
    virtual HRESULT OnScriptTerminate(const VARIANT* result, const EXCEPINFO* exception) noexcept = 0;
    virtual HRESULT OnStateChange(DWORD state) noexcept = 0;
    virtual HRESULT OnScriptError(IActiveScriptError* error) noexcept = 0;
    virtual HRESULT OnEnterScript() noexcept = 0;
    virtual HRESULT OnLeaveScript() noexcept = 0;
};

struct IActiveScript : Extends<IUnknown, "{BB1A2AE1-A4F9-11CF-8F20-00805F2CD064}"_guid> {
    virtual HRESULT SetScriptSite(IActiveScriptSite* site) noexcept = 0;
    virtual HRESULT SetScriptState(DWORD state) noexcept = 0;
    /// Lets go of the site; nothing runs afterwards.
    virtual HRESULT Close() noexcept = 0;
    /// The engine asks the site for the object.
    virtual HRESULT AddNamedItem(const char16_t* name, DWORD flags) noexcept = 0;
    /// The script's functions.
    virtual HRESULT GetScriptDispatch(IDispatch** functions) noexcept = 0;
};

struct IActiveScriptParse : Extends<IUnknown, "{C7EF7658-E1EE-480E-97EA-D52CB4D76D17}"_guid> {
    virtual HRESULT InitNew() noexcept = 0;
    /// Runs the code and keeps what it defines. An error goes to the site and answers DISP_E_EXCEPTION.
    virtual HRESULT ParseScriptText(const char16_t* code) noexcept = 0;
};

}  // namespace vemo
