// JScript as ECMAScript 5, on Duktape.
#include <memory>
#include <set>

#include "engines/bridge/active_script_engine.h"
#include "engines/jscript/script_values.h"
#include "vemo/server.h"

namespace vemo::jscript {
namespace {

/// Evaluates to a function that makes a member of a host object a global name, behind the script's own globals.
constexpr const char* kGlobalMemberBinder = R"js((function (global) {
    return function (object, name) {
        Object.defineProperty(Object.getPrototypeOf(global), name, {
            configurable: true,
            get: function () { return object[name]; },
            set: function (value) { object[name] = value; }
        });
    };
})(this))js";

constexpr const char* kBinderKey = "bindGlobalMember";

bool IsNameUnit(char16_t c) noexcept { return IsAsciiLetter(c) || IsDigit(c) || c == u'_' || c == u'$' || c >= 0x80; }

class JScriptEngine final : public ActiveScriptEngine {
public:
    JScriptEngine() {
        if (!m_heap) throw std::bad_alloc();
        Protected([](duk_context* context) {
            duk_push_heap_stash(context);
            duk_eval_string(context, kGlobalMemberBinder);
            duk_put_prop_string(context, -2, kBinderKey);
            duk_get_global_string(context, "Duktape");
            duk_push_c_function(context, NoteThrow, 1);
            duk_put_prop_string(context, -2, "errThrow");
        });
    }

private:
    /// Notes where the script is as something is thrown: a value that is no Error has no line of its own.
    static duk_ret_t NoteThrow(duk_context* context) {
        duk_memory_functions heap;
        duk_get_memory_functions(context, &heap);
        duk_inspect_callstack_entry(context, -2);
        const bool inFunction = duk_is_object(context, -1) && duk_get_prop_string(context, -1, "function");
        static_cast<JScriptEngine*>(heap.udata)->m_lastThrow = inFunction ? PositionOf(context, 2, 1) : std::nullopt;
        duk_set_top(context, 1);
        return 1;
    }

    /// From a "fileName", which is the number of a block, and a "lineNumber".
    static std::optional<SourcePosition> PositionOf(duk_context* context, duk_idx_t file, duk_idx_t line) {
        duk_get_prop_string(context, file, "fileName");
        duk_get_prop_string(context, line, "lineNumber");
        const char* block = duk_get_string_default(context, -2, "");
        const duk_uint_t number = duk_get_uint(context, -1);
        if (!IsDigit(*block) || number == 0) return std::nullopt;
        return SourcePosition{std::strtoul(block, nullptr, 10), number - 1};
    }

    /// Runs `work`, and leaves Duktape's stack as it was. True, or false with the thrown value on the stack.
    template <class Work>
    bool Try(Work work, duk_idx_t arguments = 0) {
        const auto run = [](duk_context* context, void* given) -> duk_ret_t {
            (*static_cast<Work*>(given))(context);
            return 0;
        };
        const bool succeeded = duk_safe_call(m_heap.get(), run, &work, arguments, 1) == DUK_EXEC_SUCCESS;
        if (succeeded) duk_pop(m_heap.get());
        return succeeded;
    }

    template <class Work>
    void Protected(Work work) {
        if (Try(work)) return;
        ScriptError error{u"Script error", std::exchange(m_lastThrow, std::nullopt)};
        const auto describe = [&](duk_context* context) {
            const duk_idx_t thrown = duk_get_top_index(context);
            const auto own = duk_is_error(context, thrown) ? PositionOf(context, thrown, thrown) : std::nullopt;
            if (own) error.position = own;
            error.description = TextAt(context, thrown);
        };
        if (!Try(describe, 1)) duk_pop(m_heap.get());
        throw error;
    }

    void UnbindGlobalMembers() {
        Protected([](duk_context* context) {
            duk_push_global_object(context);
            duk_push_object(context);
            duk_set_prototype(context, -2);
        });
    }

    /// Duktape has no hook for an unknown global, so every name that the code holds is offered to the host's objects.
    void BindGlobalMembers() {
        UnbindGlobalMembers();
        for (const String& name : m_names) {
            const auto member = FindGlobalMember(name);
            if (!member) continue;
            Protected([&](duk_context* context) {
                duk_push_heap_stash(context);
                duk_get_prop_string(context, -1, kBinderKey);
                PushHostObject(context, *member->object);
                PushText(context, name);
                duk_call(context, 2);
            });
        }
    }

    /// A `var` would take a global member of its name for declared, and so assign to the host's property. This makes
    /// the code's declarations, and runs none of its statements, while no member is in sight.
    void Declare(StringView code) {
        UnbindGlobalMembers();
        Protected([&](duk_context* context) {
            PushText(context, u"throw 0;" + String(code));
            duk_push_string(context, "");
            if (duk_pcompile(context, 0) == 0) duk_pcall(context, 0);
        });
    }

    void Run(StringView code, std::size_t block) override {
        for (auto start = code.begin(); (start = std::find_if(start, code.end(), IsNameUnit)) != code.end();) {
            const auto end = std::find_if_not(start, code.end(), IsNameUnit);
            m_names.emplace(std::exchange(start, end), end);
        }
        if (HasGlobalMembers()) {
            Declare(code);
            BindGlobalMembers();
        }
        Protected([&](duk_context* context) {
            PushText(context, code);
            duk_push_string(context, std::to_string(block).c_str());
            duk_compile(context, 0);
            duk_call(context, 0);
        });
    }

    void AddObject(StringView name, IDispatch& object) override {
        Protected([&](duk_context* context) {
            PushHostObject(context, object);
            duk_put_global_string(context, ToCesu8(name).c_str());
        });
        BindGlobalMembers();
    }

    std::optional<DISPID> BindFunction(StringView name) override {
        const std::string key = ToCesu8(name);
        bool isFunction = false;
        Protected([&](duk_context* context) {
            isFunction = duk_get_global_string(context, key.c_str()) && duk_is_callable(context, -1);
        });
        if (!isFunction) return std::nullopt;
        auto known = std::ranges::find(m_functionNames, key);
        if (known == m_functionNames.end()) known = m_functionNames.insert(known, key);
        return static_cast<DISPID>(known - m_functionNames.begin());
    }

    Variant Call(DISPID function, std::span<const VARIANT> arguments) override {
        Variant result;
        Protected([&](duk_context* context) {
            duk_get_global_string(context, m_functionNames[function].c_str());
            for (std::size_t i = arguments.size(); i-- > 0;) PushValue(context, arguments[i]);
            duk_call(context, static_cast<duk_idx_t>(arguments.size()));
            result = ValueAt(context, -1);
        });
        return result;
    }

    std::set<String> m_names;
    std::vector<std::string> m_functionNames;
    std::optional<SourcePosition> m_lastThrow;
    std::unique_ptr<duk_context, void (*)(duk_context*)> m_heap{
        duk_create_heap(nullptr, nullptr, nullptr, this, nullptr), duk_destroy_heap};
};

}  // namespace
}  // namespace vemo::jscript

vemo::HRESULT vemo::DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) noexcept {
    if (clsid != CLSID_JScript) return CLASS_E_CLASSNOTAVAILABLE;
    return GetEngineFactory([]() -> ComPtr<ActiveScriptEngine> { return Make<jscript::JScriptEngine>(); }, iid, out);
}
