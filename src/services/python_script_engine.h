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
    BSTR ArgumentName(std::size_t index);

    BString m_errorText;
    void* m_handle = nullptr;
    std::vector<BString> m_argumentNames;
};

}  // namespace vemo
