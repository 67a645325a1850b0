#pragma once

#include <span>
#include <vector>

#include "platform/text/text.h"
#include "vemo/platform/variant.h"

namespace vemo {

/// One instance of the Python engine module. Without the module it exists, and everything answers E_FAIL.
class PythonScriptEngine {
public:
    /// The first construction in a process prepares its environment and binds the module.
    PythonScriptEngine();
    PythonScriptEngine(const PythonScriptEngine&) = delete;
    ~PythonScriptEngine();

    HRESULT Run(BSTR code) noexcept;
    HRESULT Call(StringView function, std::span<const VARIANT> arguments, VARIANT& result);
    HRESULT SetVariable(BSTR name, const VARIANT& value) noexcept;

    StringView ErrorText() const noexcept { return m_errorText.view(); }

private:
    bool HasHandle() noexcept;
    /// Makes the names of the first `count` arguments, "VEMOExpressionArg0" on.
    void NameArguments(std::size_t count);

    BString m_errorText;
    void* m_handle = nullptr;
    std::vector<BString> m_argumentNames;
    BString m_call;  ///< The last call text whose arguments all went by name, and what it calls.
    String m_callFunction;
    std::size_t m_callArguments = 0;
    int m_calls = 0;  ///< Calls in progress, the one that a script made through the host included.
};

}  // namespace vemo
