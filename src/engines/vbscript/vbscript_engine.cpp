// A small VBScript, for the short label and field functions that hosts give the script host.
#include "engines/vbscript/interpreter.h"
#include "vemo/server.h"

namespace vemo::vbscript {
namespace {

class VBScriptEngine final : public ActiveScriptEngine {
    void Run(StringView code, std::size_t block) override { m_interpreter.Run(code, block); }

    void AddObject(StringView name, IDispatch& object) override {
        m_interpreter.GlobalNamed(name) = {Object(&object), true};
    }

    std::optional<DISPID> BindFunction(StringView name) override {
        const Global* global = &m_interpreter.GlobalNamed(name);
        if (!global->procedure) return std::nullopt;
        auto known = std::ranges::find(m_functions, global);
        if (known == m_functions.end()) known = m_functions.insert(known, global);
        return static_cast<DISPID>(known - m_functions.begin());
    }

    Variant Call(DISPID function, std::span<const VARIANT> arguments) override {
        const Procedure* procedure = m_functions[function]->procedure;
        if (!procedure) Fail(kTypeMismatch);  // An object has taken its name.
        return ToHost(m_interpreter.Call(*procedure, arguments));
    }

    Interpreter m_interpreter{[this](StringView name) { return FindGlobalMember(name); }};
    std::vector<const Global*> m_functions;
};

}  // namespace
}  // namespace vemo::vbscript

vemo::HRESULT vemo::DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept {
    if (clsid != CLSID_VBScript) return CLASS_E_CLASSNOTAVAILABLE;
    return GetEngineFactory([]() -> ComPtr<ActiveScriptEngine> { return Make<vbscript::VBScriptEngine>(); }, iid, out);
}
