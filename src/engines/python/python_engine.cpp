// The Python engine module: CPython behind the entry points that the script host looks for.
#include "engines/python/script_values.h"
// Python's header goes before all others.
#include <dlfcn.h>
#include <emmintrin.h>

#include <array>
#include <cstring>

#include "hubkit/hash.h"
#include "platform/system/stack.h"

namespace vemo::python {
namespace {

class InterpreterLock {
public:
    InterpreterLock() noexcept : m_state(PyGILState_Ensure()) {}
    InterpreterLock(const InterpreterLock&) = delete;
    ~InterpreterLock() { PyGILState_Release(m_state); }

private:
    PyGILState_STATE m_state;
};

/// Takes the pending exception as "Type: message".
HRESULT TakeError(BSTR* error) {
    PyObject* parts[3]{};
    PyErr_Fetch(&parts[0], &parts[1], &parts[2]);
    PyErr_NormalizeException(&parts[0], &parts[1], &parts[2]);
    const Object type(parts[0]), value(parts[1]), traceback(parts[2]);
    if (value && error) {
        const String message = TextOf(value.get()).value_or(u"");
        PyErr_Clear();
        SysFreeString(std::exchange(*error, nullptr));  // Left by a call that the script made through the host.
        CopyOut(ToUtf16(Py_TYPE(value.get())->tp_name) + u": " + message, error);
    }
    return DISP_E_EXCEPTION;
}

/// One script host's globals.
class Engine {
public:
    Engine() {
        const Object name = ToPython(u"__main__");
        if (m_globals && name && PyDict_SetItemString(m_globals.get(), "__name__", name.get()) == 0 &&
            PyDict_SetItemString(m_globals.get(), "__builtins__", PyEval_GetBuiltins()) == 0) {
            return;
        }
        PyErr_Clear();
        throw std::bad_alloc();
    }

    // Functions refer to their globals, so without this the host's objects would wait for a garbage collection.
    ~Engine() { PyDict_Clear(m_globals.get()); }

    HRESULT Run(StringView code, BSTR* error) {
        return Execute(Compile(code, Py_file_input).get()) ? S_OK : TakeError(error);
    }

    /// A host calls one function for row after row, so the last text stays compiled.
    HRESULT Prepare(StringView expression, BSTR* error) {
        if (m_expression && SameText(expression, m_expressionText)) return S_OK;
        m_expression.reset();
        m_expressionText = expression;
        m_expression = Compile(expression, Py_eval_input);
        return m_expression ? S_OK : TakeError(error);
    }

    HRESULT Evaluate(StringView expression, VARIANT& result, BSTR* error) {
        RETURN_IF_FAILED(Prepare(expression, error));
        const Object answer = Execute(Object(Py_NewRef(m_expression.get())).get());
        auto value = answer ? ValueOf(answer.get()) : std::nullopt;
        if (!value) return TakeError(error);
        result = value->detach();
        return S_OK;
    }

    HRESULT SetVariable(StringView name, const VARIANT& value) {
        PyObject* key = KeyOf(name);
        const Object object = key ? ToPython(value) : nullptr;
        if (object && PyDict_SetItem(m_globals.get(), key, object.get()) == 0) return S_OK;
        PyErr_Clear();
        return DISP_E_TYPEMISMATCH;
    }

private:
    static Object Compile(StringView code, int kind) {
        return Object(Py_CompileString(ToUtf8(code).c_str(), "<script>", kind));
    }

    Object Execute(PyObject* code) noexcept {
        // Python counts levels, but does not know how much stack the host takes between them.
        if (code && !HasStackRoom()) return Object(PyErr_Format(PyExc_RecursionError, "out of stack space"));
        return Object(code ? PyEval_EvalCode(code, m_globals.get(), m_globals.get()) : nullptr);
    }

    /// Compared sixteen bytes at a time in place, the last block overlapping the one before it: the texts are the call
    /// and the names of its arguments, each compared for every call, and shorter than a call of the C library's
    /// comparison takes to get going.
    static bool SameText(StringView a, StringView b) noexcept {
        if (a.size() != b.size()) return false;
        constexpr std::size_t kBlock = sizeof(__m128i) / sizeof(char16_t);
        if (a.size() < kBlock) return std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
        const auto differs = [&](std::size_t at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data() + at));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + at));
            return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xFFFF;
        };
        for (std::size_t at = 0; at + kBlock < a.size(); at += kBlock) {
            if (differs(at)) return false;
        }
        return !differs(a.size() - kBlock);
    }

    /// A host hands the same few names for row after row, mostly in the same texts: those are known by their place.
    PyObject* KeyOf(StringView name) {
        for (const RecentKey& recent : m_recentKeys) {
            if (recent.place == name.data() && SameText(recent.name, name)) return recent.key;
        }
        PyObject* key = nullptr;
        if (const Object* known = m_keys.Lookup(name)) {
            key = known->get();
        } else {
            key = ToPython(name).release();
            if (!key) return nullptr;
            PyUnicode_InternInPlace(&key);
            Object owned(key);
            m_keys.SetAt(String(name), std::move(owned));
        }
        RecentKey& recent = m_recentKeys[m_nextRecent++ % m_recentKeys.size()];
        recent.name = name;
        recent.place = name.data();
        recent.key = key;
        return key;
    }

    /// A name of `m_keys`, its key there, and where the caller's text of it was.
    struct RecentKey {
        String name;
        const char16_t* place = nullptr;
        PyObject* key = nullptr;
    };

    Object m_globals{PyDict_New()};
    Hash<String, Object> m_keys;
    std::array<RecentKey, 4> m_recentKeys;
    std::size_t m_nextRecent = 0;
    String m_expressionText;
    Object m_expression;
};

constexpr LONG kNothingHeld = -1;

template <class Work>
HRESULT WithEngine(void* handle, Work work) noexcept try {
    if (!handle) return E_FAIL;
    if (enteredHolds > 0) return work(*static_cast<Engine*>(handle));
    if (!Py_IsInitialized()) return E_FAIL;
    const InterpreterLock lock;
    return work(*static_cast<Engine*>(handle));
}
CATCH_RETURN

}  // namespace

extern "C" {
#pragma GCC visibility push(default)

/// Python's own extension modules look for its functions in the global scope.
void StartUp() noexcept {
    Dl_info library{};
    if (dladdr(reinterpret_cast<void*>(&Py_IsInitialized), &library))
        dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL);
}

/// Starts Python unless the host has. The host's signals, locale and standard streams are left alone.
void Initialize() noexcept {
    if (Py_IsInitialized()) return;
    PyPreConfig early;
    PyPreConfig_InitIsolatedConfig(&early);
    early.utf8_mode = 1;
    if (PyStatus_Exception(Py_PreInitialize(&early))) return;

    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.isolated = 0;
    config.use_environment = 1;
    config.buffered_stdio = 0;  // Python is never finalised, so nothing would flush what a script prints.
    // Python finds its library from its program, and would otherwise take the first one on PATH for that.
    const bool started =
        !PyStatus_Exception(PyConfig_SetBytesString(&config, &config.executable, VEMO_PYTHON_PROGRAM)) &&
        !PyStatus_Exception(Py_InitializeFromConfig(&config));
    PyConfig_Clear(&config);
    if (started) PyEval_SaveThread();
}

// Python is never finalised: many of its modules do not survive being started again.
void ShutDown() noexcept {}
void Finalize() noexcept {}

// By being there, these tell a host that the module evaluates expressions and runs code.
void EvaluateExpression() noexcept {}
void RunCodeBlock() noexcept {}

void* PyScriptEngine_Create() noexcept try {
    if (!Py_IsInitialized()) return nullptr;
    const InterpreterLock lock;
    return new Engine;
} catch (...) {
    return nullptr;
}

void PyScriptEngine_Destroy(void* handle) noexcept {
    WithEngine(handle, [](Engine& engine) {
        delete &engine;
        return S_OK;
    });
}

/// Holds the interpreter lock across the calls that make up one evaluation, which then take it again at no cost. The
/// answer goes to `PyScriptEngine_Leave`, on the same thread.
LONG PyScriptEngine_Enter() noexcept {
    if (!Py_IsInitialized()) return kNothingHeld;
    const PyGILState_STATE held = PyGILState_Ensure();
    ++enteredHolds;
    return held;
}

void PyScriptEngine_Leave(LONG held) noexcept {
    if (held == kNothingHeld) return;
    --enteredHolds;
    PyGILState_Release(static_cast<PyGILState_STATE>(held));
}

/// This and the next answer 1 for success and 0 for failure.
LONG PyScriptEngine_RunCodeBlock(void* handle, BSTR code, BSTR* error) noexcept {
    return SUCCEEDED(WithEngine(handle, [&](Engine& engine) { return engine.Run(View(code), error); }));
}

LONG PyScriptEngine_SetExpression(void* handle, BSTR text, BSTR* error) noexcept {
    return SUCCEEDED(WithEngine(handle, [&](Engine& engine) { return engine.Prepare(View(text), error); }));
}

HRESULT PyScriptEngine_EvaluateExpression(void* handle, BSTR text, VARIANT* result, BSTR* error) noexcept {
    return WithEngine(handle,
                      [&](Engine& engine) { return result ? engine.Evaluate(View(text), *result, error) : E_POINTER; });
}

HRESULT PyScriptEngine_SetVariableFromVariant(void* handle, BSTR name, const VARIANT* value) noexcept {
    return WithEngine(handle,
                      [&](Engine& engine) { return value ? engine.SetVariable(View(name), *value) : E_POINTER; });
}

#pragma GCC visibility pop
}
}  // namespace vemo::python
