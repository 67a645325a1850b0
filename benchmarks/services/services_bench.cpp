/*
 * Times calls into our script engines against Duktape and CPython, then file lookup and extension
 * shutdown against themselves at a smaller size. Those last two do the same number of operations
 * at both sizes, so their ratio shows how the cost of one grows with the collection. Engines,
 * arguments, paths and extensions are made ahead of the timing and kept alive by the closures that
 * use them. The Python part must create our engine first, because that starts the interpreter
 * which the peer shares.
 */
#include <Python.h>
#include <duktape.h>
#include <fmt/format.h>

#include "harness/harness.h"
#include "vemo/platform/implements.h"
#include "vemo/scripting.h"
#include "vemo/services.h"

namespace vemo::bench {
namespace {

constexpr int kCalls = 100'000;
// The scripts all compute the same thing: f(1000, 2.5) is 1000 * 2 + 2.5, or 2002.5.
constexpr const char* kJScript = "function f(a, b) { return a * 2 + b; }";
constexpr const char* kPython = "def f(a, b): return a * 2 + b";

ComPtr<IVEMOScriptEngine> EngineOf(BSTR language, const char* code) {
    auto engine = Create<IVEMOScriptEngine>(CLSID_VEMOScriptEngine);
    Check(engine->put_Language(language));
    Check(engine->put_Expression(BString(ToUtf16(code))));
    return engine;
}

/// The arguments of f(1000, 2.5).
std::shared_ptr<Variant> Arguments() {
    const VARIANT values[] = {Variant(1000), Variant(2.5)};
    // Shared, so that copies of the closure in Evaluating use one array.
    auto arguments = std::make_shared<Variant>(VT_ARRAY | VT_VARIANT, SafeArrayCreateVector(VT_VARIANT, 0, 2));
    Check(arguments->parray ? S_OK : E_OUTOFMEMORY);
    // Writes straight into the array's data. VariantCopy clears its target first, which works
    // because the elements of a new array are empty.
    for (int i = 0; i < 2; ++i) Check(VariantCopy(static_cast<VARIANT*>(arguments->parray->pvData) + i, &values[i]));
    return arguments;
}

Side Evaluating(BSTR language, const char* code) {
    // The engine and the arguments are made once, when the closure is. A timed call is just
    // Evaluate and the release of its result.
    return Repeat(kCalls, [engine = EngineOf(language, code), arguments = Arguments()] {
        Variant result;
        Check(engine->Evaluate(u"f"_bstr, arguments->parray, &result));
    });
}

Variant EvaluatedOnce(BSTR language, const char* code) {
    Variant result;
    // The temporary engine and arguments live until Evaluate has returned, so the array is still
    // there while the script runs.
    Check(EngineOf(language, code)->Evaluate(u"f"_bstr, Arguments()->parray, &result));
    return result;
}

void Scripts() {
    duk_context* context = duk_create_heap_default();
    duk_eval_string_noresult(context, kJScript);
    const Side duktape = Repeat(kCalls, [&] {
        // Pushes the function and its two arguments. The call replaces all three by the result,
        // and the pop leaves the stack as it was, so it does not grow over 100,000 calls.
        duk_get_global_string(context, "f");
        duk_push_int(context, 1000);
        duk_push_number(context, 2.5);
        duk_pcall(context, 2);
        DoNotOptimize(duk_get_number(context, -1));
        duk_pop(context);
    });
    // Kept in a variable because it is our side in the first row and the peer in the second.
    const Side jscript = Evaluating(u"JScript"_bstr, kJScript);
    Compare("Evaluate, JScript", jscript, "Duktape", duktape, CostAtMost(3));
    Compare("Evaluate, VBScript", Evaluating(u"VBScript"_bstr, "Function f(a, b): f = a * 2 + b: End Function"),
            "JScript", jscript, CostAtMost(1));
    duk_destroy_heap(context);
}

void Python() {
    // Our engine has started Python. Like any host that shares it, the peer takes the interpreter lock for each call.
    // It does what our engine does, at its best: the call is compiled once and evaluated with the arguments set.
    const Side python = Evaluating(u"Python"_bstr, kPython);
    const Variant ours = EvaluatedOnce(u"Python"_bstr, kPython);
    const PyGILState_STATE setUp = PyGILState_Ensure();
    PyObject* globals = PyDict_New();
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    // Running the definition puts f into `globals`. The result is not needed, and Py_XDECREF also
    // accepts the null that an error gives.
    Py_XDECREF(PyRun_String(kPython, Py_file_input, globals, globals));
    PyObject* call = Py_CompileString("f(a, b)", "<call>", Py_eval_input);
    PyObject* names[] = {PyUnicode_InternFromString("a"), PyUnicode_InternFromString("b")};
    // Let go here, so that each timed call really has to take the lock. If this thread still held
    // it, taking it again would be cheaper.
    PyGILState_Release(setUp);
    double answer = 0;
    Side cpython = Repeat(kCalls, [&] {
        const PyGILState_STATE lock = PyGILState_Ensure();
        PyObject* values[] = {PyLong_FromLong(1000), PyFloat_FromDouble(2.5)};
        for (int i = 0; i < 2; ++i) {
            // The dictionary takes a reference of its own, so the one from creating the value is
            // dropped right after.
            PyDict_SetItem(globals, names[i], values[i]);
            Py_DECREF(values[i]);
        }
        PyObject* result = PyEval_EvalCode(call, globals, globals);
        answer = PyFloat_AsDouble(result);
        Py_DECREF(result);
        PyGILState_Release(lock);
    });
    // Compares the last answer of the run with ours. Equality is sound for doubles here, since
    // 2002.5 has an exact binary form.
    cpython.fault = [&] {
        return ours.vt == VT_R8 && ours.dblVal == answer ? std::string() : std::string("the results differ");
    };
    Compare("Evaluate, Python", python, "CPython", cpython, CostAtMost(1.4));
}

/// Finds 100,000 files in all, in a list of the given size.
Side Finding(int files) {
    const auto list = Create<IFileNames2>(CLSID_FileNames);
    std::vector<BString> paths;
    for (int i = 0; i < files; ++i) {
        Check(Query<IFileNames>(list)->Add(
            paths.emplace_back(ToUtf16(fmt::format("/maps/sheet {}.{}", i, i % 3 ? "tif" : "shp")))));
    }
    // Looks the paths up in the order of addition and starts over at the end. In a list of 1,000,
    // each is found 100 times in a run.
    return Repeat(100'000, [list, paths, next = std::size_t{0}]() mutable {
        VARIANT_BOOL found = VARIANT_FALSE;
        // Only S_OK counts. Any other success code also fails the row's program, because the path
        // was added above.
        Check(list->FindFile(paths[next++ % paths.size()], &found) == S_OK ? S_OK : E_FAIL);
    });
}

/// An extension that does nothing.
class Idle final : public Implements<IExtension> {
public:
    HRESULT get_Name(BSTR* name) noexcept override { return CopyOut(u"idle", name); }
    HRESULT Startup(VARIANT*) noexcept override { return S_OK; }
    HRESULT Shutdown() noexcept override { return S_OK; }
};

/// Inserts 64,000 extensions in all into a manager and shuts them down, in rounds of the given size.
Side ShuttingDown(int extensions) {
    constexpr int kExtensions = 64'000;
    const auto manager = Create<IExtensionManagerAdmin>(CLSID_ExtensionManager);
    std::vector<ComPtr<IUID>> classes;
    std::vector<ComPtr<IExtension>> objects;
    for (int i = 0; i < extensions; ++i) {
        // The number in the first field gives each extension a class id of its own.
        const GUID clsid{static_cast<ULONG>(i), 0xE, 0, {}};
        Check(Query<IUIDAdmin>(classes.emplace_back(Create<IUID>(CLSID_UID)))->SetGUID(&clsid, 0));
        objects.emplace_back(Make<Idle>());
    }
    // 64 rounds for 1,000 extensions, one round for 64,000. The size must divide 64,000 evenly, or
    // the count of operations set below would be wrong.
    Side side = Repeat(kExtensions / extensions, [manager, classes, objects] {
        const auto inserting = Query<IJITExtensionManager>(manager);
        for (std::size_t i = 0; i < objects.size(); ++i)
            Check(inserting->InsertExtension(classes[i].get(), objects[i].get()));
        // The next round inserts the same objects under the same ids, so it relies on the shutdown
        // to make room for them.
        Check(manager->ShutdownExtensions());
    });
    // Repeat has counted rounds. Counting extensions instead gives a time for each one, which can
    // be compared between the two sizes.
    side.operations = kExtensions;
    return side;
}

}  // namespace

void RunBenchmarks() {
    Scripts();
    Python();
    // The longer list has 100 times the files. A search from end to end would cost about 100 times
    // as much for each file, far beyond the limit of 3.
    Compare("FindFile, per file of 100,000", Finding(100'000), "of 1,000", Finding(1'000), CostAtMost(3));
    Compare("insert and shut down, per extension of 64,000", ShuttingDown(64'000), "of 1,000", ShuttingDown(1'000),
            CostAtMost(3));
}

}  // namespace vemo::bench
