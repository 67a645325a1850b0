#include "services/python_script_engine.h"

#include <dlfcn.h>

#include <boost/container/small_vector.hpp>

#include <mutex>

#include "hubkit/format.h"
#include "platform/system/places.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/scripting.h"

namespace vemo {
namespace {

/// Any of them may be absent.
struct EntryPoints {
    void (*startUp)();
    void (*initialize)();
    void* evaluateExpression;  ///< This and the next only say, by being there, what the module can do.
    void* runCodeBlock;
    void* (*create)();
    void (*destroy)(void* handle);
    LONG (*run)(void* handle, BSTR code, BSTR* error);
    LONG (*setExpression)(void* handle, BSTR text, BSTR* error);
    HRESULT (*evaluate)(void* handle, BSTR text, VARIANT* result, BSTR* error);
    HRESULT (*setVariable)(void* handle, BSTR name, const VARIANT* value);
    LONG (*enter)();  ///< This and the next let the calls of one evaluation take the interpreter lock once.
    void (*leave)(LONG held);
};

constinit std::mutex pythonLock;
constinit bool pythonSetUpDone = false;
constinit EntryPoints python{};

void PrepareEnvironment(IPythonService& service) {
    BString name;
    BString folderText;
    service.GetEnvironmentName(name.put());
    service.GetEnvironmentFolder(folderText.put());
    const std::string folder = ToUtf8(folderText.view());
    if (folder.empty()) return;

    const char* oldPath = std::getenv("PATH");
    const std::string path = oldPath ? oldPath : "";
    if ((':' + path + ':').find(':' + folder + ':') == std::string::npos) {
        setenv("PATH", (path.empty() ? folder : folder + ':' + path).c_str(), true);
    }
    setenv("PYTHONHOME", folder.c_str(), true);
    setenv("CONDA_ENV_PATH", folder.c_str(), true);
    setenv("CONDA_DEFAULT_ENV", ToUtf8(name.view()).c_str(), true);
}

void SetUpPython() {
    const auto service = CreateInstanceAs<IPythonService>(IPythonService::kIID);
    if (service) PrepareEnvironment(*service);
    void* module = service ? service->GetEngineModule() : dlopen(EnginePath("Python").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return;

    const auto bind = [&]<class Entry>(Entry& entry, const char* name) {
        entry = reinterpret_cast<Entry>(dlsym(module, name));
    };
    bind(python.startUp, "StartUp");
    bind(python.initialize, "Initialize");
    bind(python.evaluateExpression, "EvaluateExpression");
    bind(python.runCodeBlock, "RunCodeBlock");
    bind(python.create, "PyScriptEngine_Create");
    bind(python.destroy, "PyScriptEngine_Destroy");
    bind(python.run, "PyScriptEngine_RunCodeBlock");
    bind(python.setExpression, "PyScriptEngine_SetExpression");
    bind(python.evaluate, "PyScriptEngine_EvaluateExpression");
    bind(python.setVariable, "PyScriptEngine_SetVariableFromVariant");
    bind(python.enter, "PyScriptEngine_Enter");
    bind(python.leave, "PyScriptEngine_Leave");
    if (!python.enter || !python.leave) python.enter = nullptr;
}

/// Holds the interpreter across the calls of one evaluation, where the module can.
class InterpreterHold {
public:
    InterpreterHold() noexcept : m_held(python.enter ? python.enter() : 0) {}
    InterpreterHold(const InterpreterHold&) = delete;
    ~InterpreterHold() {
        if (python.enter) python.leave(m_held);
    }

private:
    LONG m_held;
};

class CallDepth {
public:
    explicit CallDepth(int& calls) noexcept : m_calls(++calls) {}
    CallDepth(const CallDepth&) = delete;
    ~CallDepth() { --m_calls; }

private:
    int& m_calls;
};

/// A Python literal that can only ever be that text.
String Literal(StringView text) {
    String literal = u"\"";
    for (const char16_t unit : text) {
        if (unit == u'\\' || unit == u'"') literal += u'\\';
        const bool isPlain = unit >= u' ' && unit != 0x7F && !IsSurrogate(unit);
        literal += isPlain ? String(1, unit) : Format("\\u{:04x}", unsigned{unit});
    }
    return literal + u'"';
}

}  // namespace

PythonScriptEngine::PythonScriptEngine() {
    const std::scoped_lock lock(pythonLock);
    if (!pythonSetUpDone) SetUpPython();
    pythonSetUpDone = true;
    if (python.startUp) python.startUp();
    if (python.initialize) python.initialize();
    HasHandle();
}

// Python itself is never ended, and the module stays loaded: the modules that scripts import do not survive a second
// start, and the next engine goes on with the ones already imported.
PythonScriptEngine::~PythonScriptEngine() {
    if (m_handle && python.destroy) python.destroy(m_handle);
}

bool PythonScriptEngine::HasHandle() noexcept {
    if (!m_handle && python.create) m_handle = python.create();
    return m_handle != nullptr;
}

HRESULT PythonScriptEngine::Run(BSTR code) noexcept {
    const LONG status =
        python.runCodeBlock && python.run && m_handle ? python.run(m_handle, code, m_errorText.put()) : 0;
    return status == 1 || status == 2 ? S_OK : E_FAIL;
}

HRESULT PythonScriptEngine::SetVariable(BSTR name, const VARIANT& value) noexcept {
    return HasHandle() && python.setVariable ? python.setVariable(m_handle, name, &value) : E_FAIL;
}

void PythonScriptEngine::NameArguments(std::size_t count) {
    while (m_argumentNames.size() < count)
        m_argumentNames.emplace_back(Format("VEMOExpressionArg{}", m_argumentNames.size()));
}

HRESULT PythonScriptEngine::Call(StringView function, std::span<const VARIANT> arguments, VARIANT& result) {
    if (!HasHandle() || !python.evaluateExpression || !python.setExpression || !python.evaluate) return E_FAIL;

    if (m_argumentNames.size() < arguments.size()) NameArguments(arguments.size());
    const InterpreterHold hold;
    // The strings that Python refused by name, in order: they go into the text as literals.
    boost::container::small_vector<std::size_t, 4> literals;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const HRESULT taken =
            python.setVariable ? python.setVariable(m_handle, m_argumentNames[i], &arguments[i]) : E_FAIL;
        if (SUCCEEDED(taken)) continue;
        if (arguments[i].vt != VT_BSTR) return taken;
        literals.push_back(i);
    }
    const bool byName = literals.empty();
    // A host calls one function for row after row: with every argument by its name, the text is the last one.
    BString made;
    if (!byName || !m_call || m_callArguments != arguments.size() || m_callFunction != function) {
        String text;
        text.reserve(function.size() + 24 * arguments.size() + 2);
        // Unchecked: hosts call expressions such as "tools.Area", and running code is the job.
        text.append(function).append(1, u'(');
        for (std::size_t i = 0, next = 0; i < arguments.size(); ++i) {
            if (i > 0) text += u',';
            const bool isLiteral = next < literals.size() && literals[next] == i;
            next += isLiteral;
            text += isLiteral ? Literal(View(arguments[i].bstrVal)) : String(m_argumentNames[i].view());
        }
        made = BString(text += u')');
    }
    // A script may have the host evaluate something else before this call is over: the kept text changes only
    // between calls.
    const CallDepth depth(m_calls);
    const BSTR call = made ? made.get() : m_call.get();
    if (made && byName && m_calls == 1) {
        m_call = std::move(made);
        m_callFunction = function;
        m_callArguments = arguments.size();
    }
    if (!python.setExpression(m_handle, call, m_errorText.put())) return E_FAIL;
    return python.evaluate(m_handle, call, &result, m_errorText.put());
}

}  // namespace vemo
