// The script host: short functions in VBScript, JScript or Python, called by name.
#pragma once

#include "vemo/module.h"

namespace vemo {

inline constexpr HRESULT E_NO_VBSCRIPT_ENGINE = ResultCode(0x80040701);
inline constexpr HRESULT E_NO_JSCRIPT_ENGINE = ResultCode(0x80040702);

/// `VEMOScriptEngine`. Scripts run with the rights of the host.
struct IVEMOScriptEngine : Extends<IUnknown, "{52B13A57-AA06-49BE-A4D0-3CDDAC943EBE}"_guid> {
    virtual HRESULT get_Language(BSTR* name) noexcept = 0;
    /// "VBScript", "JScript" or "Python" in any case, else E_FAIL. Drops the engine in use with its code and objects,
    /// also when it fails; the old name then stays.
    virtual HRESULT put_Language(BSTR name) noexcept = 0;
    /// Whether VBScript and JScript errors are shown to the user (see vemo/platform/host.h).
    virtual HRESULT get_DisplayErrors(VARIANT_BOOL* display) noexcept = 0;
    virtual HRESULT put_DisplayErrors(VARIANT_BOOL display) noexcept = 0;
    /// Runs code; what it defines is added to what earlier code defined. E_FAIL for a script error.
    virtual HRESULT put_Expression(BSTR code) noexcept = 0;
    /// Calls a function with an array of `VARIANT`s, which are always data and never code. DISP_E_EXCEPTION for a
    /// script error, DISP_E_UNKNOWNNAME for a function that VBScript or JScript lacks, E_FAIL without a language.
    virtual HRESULT Evaluate(BSTR function, SAFEARRAY* arguments, VARIANT* result) noexcept = 0;
    /// The last error; every pointer is optional. Lines count from 0. Python gives only a description.
    virtual HRESULT GetScriptError(ULONG* line, LONG* position, BSTR* sourceText, BSTR* description) noexcept = 0;
};

struct IVEMOScriptEngineAdmin : Extends<IUnknown, "{76AA44B1-D819-45FF-2EF0-46FFEAB35198}"_guid> {
    /// Shows an object to scripts under a name. With `globalMembers`, VBScript and JScript also find its members by
    /// their names alone. E_FAIL for null or without a language.
    virtual HRESULT AddObject(BSTR name, IDispatch* object, VARIANT_BOOL globalMembers) noexcept = 0;
};

/// Says which Python to use; asked once per process. A host with a Python of its own registers a class under this
/// interface's identifier. Otherwise the system's Python is used, through the engine module of the installation.
struct IPythonService : Extends<IUnknown, "{8DB82F8D-768F-4B67-939A-BF60600A317B}"_guid> {
    virtual HRESULT GetEnvironmentName(BSTR* name) noexcept = 0;
    /// Unless it is empty, it goes into `PATH`, `PYTHONHOME` and `CONDA_ENV_PATH`, and the name into
    /// `CONDA_DEFAULT_ENV`.
    virtual HRESULT GetEnvironmentFolder(BSTR* folder) noexcept = 0;
    virtual HRESULT Reserved1() noexcept = 0;
    virtual HRESULT Reserved2() noexcept = 0;
    /// The `dlopen` handle of the engine module, or null.
    virtual void* GetEngineModule() noexcept = 0;
};

}  // namespace vemo
