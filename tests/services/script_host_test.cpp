/*
 * Runs the script engine through VBScript, JScript and Python: values in and out, host objects,
 * errors, changes of language and failing allocations. EachLanguage runs one set of checks over a
 * table of equivalent scripts, and the remaining tests cover what is special to one language or to
 * loading an engine. Python state outlives a single engine object, so the tests that need a
 * process without a loaded engine start one of their own.
 */
#include <dlfcn.h>
#include <gmock/gmock.h>

#include "platform/system/places.h"
#include "scripting.h"
#include "support/faults.h"
#include "vemo/platform/host.h"
#include "vemo/services.h"

namespace vemo::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

/// The same functions in each language.
struct Language {
    StringView name;
    StringView code;
    StringView broken;  ///< With a syntax error in its second line.
};

// The tests refer to these functions by name. In the first two scripts Faulty fails on the fourth
// line of the text, with a "\r\n" before it that must count as one line break. The Python entry
// has no Globals.
const Language kLanguages[] = {
    {u"vbscript",
     u"Function Echo(x): Echo = x: End Function\n"
     u"Function Minus(a, b): Minus = a - b: End Function\n"
     u"Function Faulty()\r\n  Faulty = missing.member\nEnd Function\n"
     u"Function Endless(n): Endless = Endless(n) + 1: End Function\n"
     u"Function UseHost(o): uid.SubType = o.SubType + 1: UseHost = uid.Compare(uid) And Not uid.Compare(o): End "
     u"Function\n"
     u"Sub Misuse: uid.SubType = -1: End Sub\n"
     u"Function Globals: SubType = 7: Generate: Globals = SubType: End Function",
     u"x = 1\nx = = 2"},
    {u"JScript",
     u"function Echo(x) { return x; }\n"
     u"function Minus(a, b) { return a - b; }\n"
     u"function Faulty() {\r\n  return missing.member;\n}\n"
     u"function Endless(n) { return [n].map(Endless); }\n"
     u"function UseHost(o) { uid.SubType = o.SubType + 1; return uid.Compare(uid) && !uid.Compare(o); }\n"
     u"function Misuse() { uid.SubType = -1; }\n"
     u"function Globals() { SubType = 7; Generate(); return SubType; }",
     u"x = 1\nx = = 2"},
    {u"Python",
     u"import decimal, sqlite3\n"
     u"def Echo(x): return x\n"
     u"def Minus(a, b): return a - b\n"
     u"def Faulty(): return missing.member\n"
     u"def Endless(n): return Endless(n)\n"
     u"def UseHost(o):\n  uid.SubType = o.SubType + 1\n  return uid.Compare(uid) and not uid.Compare(o)\n"
     u"def Misuse(): uid.SubType = -1",
     u"x = 1\nx = = 2"},
};

class EachLanguage : public testing::TestWithParam<int> {
protected:
    bool IsPython() const { return language.name == u"Python"; }

    // Must stay above `script`, whose initialiser reads it; members are initialised in the order
    // of their declaration.
    const Language& language = kLanguages[GetParam()];
    Script script{language.name, language.code};
};

// The end of the range is exclusive, so 0 to 3 covers the three table entries. A further language
// needs a larger end.
INSTANTIATE_TEST_SUITE_P(Scripts, EachLanguage, testing::Range(0, 3),
                         [](const auto& info) { return ToUtf8(kLanguages[info.param].name); });

TEST_P(EachLanguage, PassesValuesOfEachKind) {
    // The name comes back as it was set, such as vbscript in lower case.
    EXPECT_EQ(Get(script.engine, &IVEMOScriptEngine::get_Language), language.name);
    EXPECT_EQ(script.Call(u"Minus", Variant(100'000), Variant(SHORT{1})), "3:99999");
    // A currency value counts ten-thousandths, so 2500 is 0.25 and the difference is 0.75,
    // returned as a double, type 5.
    EXPECT_EQ(script.Call(u"Minus", Variant(1.0f), Variant(VT_CY, LONGLONG{2500})), "5:0.75");
    // A true VARIANT boolean is stored as -1.
    EXPECT_EQ(script.Call(u"Echo", Variant(true)), "11:-1");
    EXPECT_EQ(script.Call(u"Echo", Variant(VT_NULL, 0)), "1:");
    // Day 45000 after 30 December 1899 is 15 March 2023, and the fraction .75 is 18:00.
    EXPECT_EQ(script.Call(u"Echo", Variant(VT_DATE, 45000.75)), "7:3/15/2023 6:00:00 PM");

    const BYTE bytes[] = {1, 200};
    Variant array;
    ASSERT_OK(MakeArray(VT_UI1, bytes, 2, &array));
    // The bytes come back as an array of VARIANTs that hold 32-bit integers, type 3.
    EXPECT_EQ(script.Call(u"Echo", array), "[3:1 3:200]");
    EXPECT_EQ(script.Call(u"Echo", Variant(5)), "3:5");
    Variant result;
    EXPECT_TRUE(FAILED(script.Evaluate(u"Echo", result, Variant(VT_ERROR, E_FAIL))));
}

TEST_P(EachLanguage, ATextIsAlwaysData) {
    // The lone surrogate makes Python refuse the value, so that it goes into the call as a literal.
    for (const String& text : {String(u"größe \U0001F5FA"), String{0xD800, u'\0', u'\\'} + u"\")+str(1/0)+Echo(\"\n"}) {
        Variant result;
        // If the literal were quoted badly, the quote and bracket in the second text would close
        // it and 1/0 would run and fail. The comparison below also needs the part after the null
        // character to survive.
        ASSERT_OK(script.Evaluate(u"Echo", result, Variant(text))) << script.LastError();
        EXPECT_EQ(View(result.bstrVal), text);
    }
    EXPECT_EQ(script.Call(u"Echo", Variant(5)), "3:5");
}

TEST_P(EachLanguage, UsesHostObjects) {
    const auto uid = Create<IUID>(CLSID_UID);
    const auto other = Create<IUID>(CLSID_UID);
    other->put_SubType(4);
    ASSERT_OK(As<IVEMOScriptEngineAdmin>(script.engine)->AddObject(u"uid"_bstr, uid.get(), VARIANT_TRUE));
    // UseHost sets the subtype of `uid` to 4 + 1 = 5. It returns true only if `uid` equals itself
    // and differs from the object passed in.
    EXPECT_EQ(script.Call(u"UseHost", Variant(other.get())), "11:-1");
    EXPECT_EQ(Get(uid, &IUID::get_SubType), 5);
    // The setter's own failure code, E_INVALIDARG, must appear in the script's error text.
    EXPECT_THAT(script.Call(u"Misuse"), HasSubstr("0x80070057"));
    if (IsPython()) return;
    // Here SubType and Generate are written without `uid.`; they reach the object because it was
    // added with global members.
    EXPECT_EQ(script.Call(u"Globals"), "3:7");
    EXPECT_EQ(Get(uid, &IUID::get_Value).vt, VT_BSTR);
}

TEST_P(EachLanguage, ReportsErrorsAndLivesOn) {
    Variant result;
    EXPECT_RESULT(script.Evaluate(u"Faulty", result), DISP_E_EXCEPTION);
    // Lines count from 0, so the fourth line is reported as 3. Python errors carry no position and
    // give 0:0.
    EXPECT_THAT(script.LastError(), StartsWith(IsPython() ? "0:0: NameError: name 'missing'" : "3:"));
    EXPECT_RESULT(script.Evaluate(u"Endless", result, Variant(1)), DISP_E_EXCEPTION);
    // Python evaluates the name as an expression, which raises an error; the other two look the
    // function up and report an unknown name.
    EXPECT_RESULT(script.Evaluate(u"Absent", result), IsPython() ? DISP_E_EXCEPTION : DISP_E_UNKNOWNNAME);
    EXPECT_RESULT(script.engine->put_Expression(BString(language.broken)), E_FAIL);
    EXPECT_THAT(script.LastError(), StartsWith(IsPython() ? "0:0: SyntaxError" : "1:"));
    // Brackets nested 200,000 deep must end in an ordinary error instead of using up the parser's
    // stack.
    EXPECT_RESULT(script.engine->put_Expression(BString(u"x = " + String(200'000, u'('))), E_FAIL);
    // The script from the fixture still answers, so code that is refused leaves the earlier code
    // in place.
    EXPECT_EQ(script.Call(u"Echo", Variant(1)), "3:1");
}

TEST_P(EachLanguage, ChoosingALanguageDropsTheOldCode) {
    EXPECT_RESULT(script.engine->put_Language(u"Fortran"_bstr), E_FAIL);
    // The failed choice keeps the old name, but the next check shows that the old code can no
    // longer be called.
    EXPECT_EQ(Get(script.engine, &IVEMOScriptEngine::get_Language), language.name);
    Variant result;
    EXPECT_RESULT(script.Evaluate(u"Echo", result, Variant(1)), E_FAIL);
    // Without an engine nothing parses the text, so even broken code is accepted here, whereas
    // adding an object fails.
    EXPECT_OK(script.engine->put_Expression(BString(language.broken)));
    EXPECT_RESULT(As<IVEMOScriptEngineAdmin>(script.engine)->AddObject(u"x"_bstr, Create<IUID>(CLSID_UID).get(), 0),
                  E_FAIL);
    ASSERT_OK(script.engine->put_Language(BString(language.name)));
    // Choosing the language again does not bring the first script back.
    EXPECT_TRUE(FAILED(script.Evaluate(u"Echo", result, Variant(1))));
}

TEST(PythonScripts, CallExpressionsAndShareOneInterpreter) {
    {
        const Script first(u"Python", u"import sys\nsys.vemo_kept = 5");
        // The function text may be any expression that an argument list can follow: 7 - 1 +
        // abs(-3) gives 9.
        EXPECT_EQ(first.Call(u"(lambda a, b: a - b)(7, 1) + abs", Variant(-3)), "3:9");
    }
    const Script second(u"Python", u"import sys\ndef Kept(): return sys.vemo_kept");
    // The first engine is gone, but the value it left in `sys` is still there.
    EXPECT_EQ(second.Call(u"Kept"), "3:5");
}

TEST(PythonScripts, TellApartCallsThatDifferInOneUnit) {
    // The names of a pair have one length and differ in their last unit, so that the texts of the two calls differ in
    // one place, wherever that falls in them; the calls alternate, so that each finds the other's text compiled.
    const Script script(u"Python",
                        u"for n in range(1, 41):\n"
                        u"    globals()['a' * n + 'x'] = lambda v=0, n=n: n + v\n"
                        u"    globals()['a' * n + 'y'] = lambda v=0, n=n: -n - v");
    for (int n = 1; n <= 40; ++n) {
        const String name(n, u'a');
        EXPECT_EQ(script.Call(name + u'x'), "3:" + std::to_string(n));
        EXPECT_EQ(script.Call(name + u'y'), "3:-" + std::to_string(n));
        EXPECT_EQ(script.Call(name + u'x', Variant(1)), "3:" + std::to_string(n + 1));
        EXPECT_EQ(script.Call(name + u'y', Variant(1)), "3:-" + std::to_string(n + 1));
    }
}

TEST(PythonScripts, TakeEveryArgumentOfTheArrayAndLeaveItFree) {
    // repr shows which Python type each argument became: VT_NULL turns into None, the currency
    // 25000 into 2.5, and text appears in quotes.
    const Script script(u"Python", u"def Joined(*a): return ' '.join(repr(x) for x in a)");
    // Up to eight values that own nothing go as copies; more, or any text among them, go from the caller's array.
    EXPECT_EQ(script.Call(u"Joined", Variant(1), Variant(SHORT{2}), Variant(3.5), Variant(true), Variant(VT_NULL, 0),
                          Variant(LONGLONG{1} << 40), Variant(VT_CY, LONGLONG{25000}), Variant(8.0f)),
              "8:1 2 3.5 True None 1099511627776 2.5 8.0");
    EXPECT_EQ(script.Call(u"Joined", Variant(1), Variant(2), Variant(3), Variant(4), Variant(5), Variant(6), Variant(7),
                          Variant(8), Variant(9)),
              "8:1 2 3 4 5 6 7 8 9");
    EXPECT_EQ(script.Call(u"Joined", Variant(1), Variant(u"two")), "8:1 'two'");

    // Elements that are no VARIANTs, and bounds that claim more elements than the array holds, are refused.
    const SAFEARRAYBOUND flat[] = {{0, 0}, {2, 0}};
    // The first array holds plain integers. The second has two dimensions, of 0 and 2 elements, so
    // it has no element at all although one bound says 2.
    for (SAFEARRAY* misfit : {SafeArrayCreateVector(VT_I4, 0, 2), SafeArrayCreate(VT_VARIANT, 2, flat)}) {
        ASSERT_NE(misfit, nullptr);
        Variant result;
        EXPECT_RESULT(script.engine->Evaluate(u"Joined"_bstr, misfit, result.put()), E_INVALIDARG);
        // SafeArrayDestroy fails on a locked array, so this also shows that the refusal left no
        // lock behind.
        EXPECT_OK(SafeArrayDestroy(misfit));
    }
    Variant arguments;
    // Numbers own no memory, so these plain copies stay valid after the temporary Variants are
    // destroyed.
    const VARIANT values[] = {Variant(1), Variant(2.5)};
    ASSERT_OK(MakeArray(VT_VARIANT, values, 2, &arguments));
    Variant result;
    ASSERT_OK(script.engine->Evaluate(u"Joined"_bstr, arguments.parray, result.put()));
    // A lock left over from the call would keep the caller from freeing the array.
    EXPECT_EQ(arguments.parray->cLocks, 0U);
}

TEST_P(EachLanguage, ReportsFailedAllocations) {
    // Each run starts by choosing the language, which drops whatever code an earlier, interrupted
    // run left behind.
    SweepAllocations([&] {
        Variant result;
        RETURN_IF_FAILED(script.engine->put_Language(BString(language.name)));
        RETURN_IF_FAILED(script.engine->put_Expression(BString(language.code)));
        RETURN_IF_FAILED(script.Evaluate(u"Echo", result, Variant(u"a text too long to be kept in place")));
        return View(result.bstrVal).ends_with(u"in place") ? S_OK : kWrongResult;
    });
}

TEST(ScriptErrors, AreShownUnlessPopupsAreOff) {
    // The handler is a lambda without captures, so it can reach this text only because the
    // variable is static.
    static String shown;
    const HostServices host{.showMessage = [](const char16_t* caption, const char16_t* text) noexcept {
        shown += String(caption) + u'|' + text;
    }};
    const Script script(u"JScript", u"function f() {\n  throw 'no';\n}");
    SetHostServices(&host);
    // DisplayErrors has not been set yet, so this error must not be shown.
    script.Call(u"f");
    script.engine->put_DisplayErrors(VARIANT_TRUE);
    // Of the two calls only the second may show a message, so the expected text appears once.
    // Ending with `false` also leaves popups enabled for what runs later.
    for (const bool off : {true, false}) {
        Create<INamedSettings>(CLSID_MessageLogger)->SetValue(u"DisableUIPopups"_bstr, Variant(off));
        script.Call(u"f");
    }
    SetHostServices(nullptr);
    // The message counts lines from 1, whereas GetScriptError counts them from 0.
    EXPECT_EQ(shown, u"Morvane|  throw 'no';\nLine 2: Position 0: no\n");
}

// This test and the next need a process in which no engine has been loaded.
TEST(ScriptEngines, AMissingModuleGivesItsCode) {
    // The test runs twice: the outer run starts the program again with this variable set, and the
    // inner one does the checks.
    if (std::getenv("VEMO_TEST_WITHOUT_ENGINES")) {
        const auto engine = Create<IVEMOScriptEngine>(CLSID_VEMOScriptEngine);
        EXPECT_RESULT(engine->put_Language(u"VBScript"_bstr), ResultCode(0x80040701));
        EXPECT_EQ(TakeErrorDescription(),
                  u"Cannot create the VBScript engine. VBScript is not a capability of this platform.");
        EXPECT_RESULT(engine->put_Language(u"JScript"_bstr), ResultCode(0x80040702));
        // Choosing Python succeeds even without its module; the failure comes only when code is
        // set.
        EXPECT_OK(engine->put_Language(u"Python"_bstr));
        EXPECT_RESULT(engine->put_Expression(u"x = 1"_bstr), E_FAIL);
        return;
    }
    // The new folder receives the libvemo libraries alone, and the library path points there, so
    // the engine modules are not found. Inside the shell, $PPID is this test process, so its
    // executable is the one started again.
    RunCommand("mkdir lib && cp -P '" + LibraryFolder() +
               "'/libvemo*.so* lib && VEMO_TEST_WITHOUT_ENGINES=1 LD_LIBRARY_PATH=$PWD/lib " +
               "/proc/$PPID/exe --gtest_filter=ScriptEngines.AMissingModuleGivesItsCode");
}

TEST(ScriptEngines, TheHostMayChooseThePython) {
    struct Service final : Implements<IPythonService> {
        HRESULT GetEnvironmentName(BSTR* name) noexcept override { return CopyOut(u"maps", name); }
        HRESULT GetEnvironmentFolder(BSTR* folder) noexcept override { return CopyOut(u"/usr", folder); }
        HRESULT Reserved1() noexcept override { return E_NOTIMPL; }
        HRESULT Reserved2() noexcept override { return E_NOTIMPL; }
        void* GetEngineModule() noexcept override { return dlopen(EnginePath("Python").c_str(), RTLD_NOW); }
    };
    // In this style the child process runs the test program afresh instead of continuing from a
    // fork, so no Python has been loaded in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto environment = [] {
        const ScopedClass service(IPythonService::kIID, [] { return Make<Service>(); });
        // A fixed PATH makes the result predictable: the service's folder /usr is put in front of
        // it, giving /usr:/usr/bin.
        setenv("PATH", "/usr/bin", true);
        const Script script(u"Python",
                            u"from os import environ as e\ndef f(): return e['PATH'] + ' ' + e['CONDA_DEFAULT_ENV']");
        // EXPECT_EXIT matches its pattern against the standard error output, so the result is
        // written there.
        std::fputs(script.Call(u"f").c_str(), stderr);
        std::_Exit(0);
    };
    EXPECT_EXIT(environment(), testing::ExitedWithCode(0), "8:/usr:/usr/bin maps");
}

}  // namespace
}  // namespace vemo::test
