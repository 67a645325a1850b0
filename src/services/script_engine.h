#pragma once

#include <memory>

#include "hubkit/string_table.h"
#include "services/python_script_engine.h"
#include "services/script_site.h"
#include "vemo/scripting.h"

namespace vemo {

/// The script host. It drives one engine at a time: an Active Scripting engine, or Python.
class VEMOScriptEngine final : public Component<VEMOScriptEngine, IVEMOScriptEngine, IVEMOScriptEngineAdmin> {
public:
    static constexpr ClassInfo kClass{CLSID_VEMOScriptEngine, u"VEMOScriptEngine"};

    ~VEMOScriptEngine() override { DropEngine(); }

    HRESULT get_Language(BSTR* name) noexcept override { return CopyOut(m_language, name); }
    HRESULT put_Language(BSTR name) noexcept override;
    HRESULT get_DisplayErrors(VARIANT_BOOL* display) noexcept override {
        return CopyOut(m_site->displayErrors, display);
    }
    HRESULT put_DisplayErrors(VARIANT_BOOL display) noexcept override { return Store(m_site->displayErrors, display); }
    HRESULT put_Expression(BSTR code) noexcept override;
    HRESULT Evaluate(BSTR function, SAFEARRAY* arguments, VARIANT* result) noexcept override;
    HRESULT GetScriptError(ULONG* line, LONG* position, BSTR* sourceText, BSTR* description) noexcept override;

    HRESULT AddObject(BSTR name, IDispatch* object, VARIANT_BOOL globalMembers) noexcept override;

private:
    void DropEngine() noexcept;
    HRESULT CreateEngine(REFCLSID clsid, StringId failureText, HRESULT failure);
    HRESULT InvokeFunction(BSTR function, std::span<const VARIANT> arguments, VARIANT& result);

    String m_language;
    String m_creationError;
    ComPtr<ScriptSiteHelper> m_site = Make<ScriptSiteHelper>();
    // A script may call the host, which may change the language: each call into an engine holds a share of it.
    ComPtr<IActiveScript> m_engine;
    struct SharedPython;
    class PythonShare;
    SharedPython* m_python = nullptr;
};

}  // namespace vemo
