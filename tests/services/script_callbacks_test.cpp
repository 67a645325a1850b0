// Scripts whose host objects call back into the script host.
#include <gmock/gmock.h>

#include <thread>

#include "scripting.h"

namespace vemo::test {
namespace {

using testing::HasSubstr;

/// An object with one member, which is also its default and answers what `act` does.
class Callback final : public Implements<IDispatch> {
public:
    Callback(StringView name, std::function<std::string()> act) : m_name(name), m_act(std::move(act)) {}

    HRESULT GetTypeInfoCount(UINT*) noexcept override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) noexcept override { return E_NOTIMPL; }
    // Only the first name is looked at, and case does not matter.
    HRESULT GetIDsOfNames(REFIID, char16_t** names, UINT, LCID, DISPID* id) noexcept override {
        return EqualsNoCase(*names, m_name) ? CopyOut(DISPID_VALUE, id) : DISP_E_UNKNOWNNAME;
    }
    // The ID and flags are ignored, so reading the member and calling it both run `act`. The
    // function is noexcept, so an exception from `act` would end the process.
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) noexcept override {
        return Variant(ToUtf16(m_act())).CopyTo(result);
    }

private:
    // Only a view, so the text must outlive the object; the callers here pass literals.
    StringView m_name;
    std::function<std::string()> m_act;
};

// The object is always called `host`, so a second call on the same script replaces the first
// object. VARIANT_TRUE makes its member reachable as a global name too.
void AddHost(const Script& script, StringView member, std::function<std::string()> act) {
    Require(As<IVEMOScriptEngineAdmin>(script.engine)
                ->AddObject(u"host"_bstr, Make<Callback>(member, std::move(act)).get(), VARIANT_TRUE));
}

// Ask adds one "!" to the host's answer, and Fail raises an error after asking the host. A later
// test picks Python by its index 2, so the order matters.
const std::pair<StringView, StringView> kScripts[] = {
    {u"VBScript",
     u"Function Ask: Ask = host.Act & \"!\": End Function\nFunction Fail: Fail = host.Act / 0: End Function"},
    {u"JScript", u"function Ask() { return host.Act + '!'; }\nfunction Fail() { throw host.Act; }"},
    {u"Python", u"def Ask(): return host.Act + '!'\ndef Fail(): raise ValueError(host.Act)"},
};

TEST(ScriptCallbacks, MayReplaceTheCodeTheObjectsAndTheEngine) {
    for (const auto& [language, code] : kScripts) {
        const Script script(language, code);
        AddHost(script, u"Act", [&, language = language, code = code] {
            EXPECT_OK(script.engine->put_Expression(BString(code)));
            // This replaces the object whose closure is running. `script` and `language` are read
            // from that closure afterwards, so the old object has to live until its call returns.
            AddHost(script, u"Act", [] { return "inner"; });
            const std::string inner = script.Call(u"Ask");
            EXPECT_OK(script.engine->put_Language(BString(language)));
            return inner;
        });
        // The inner call gives "8:inner!"; the outer Ask, whose code and engine are gone by then,
        // still adds its own "!" and is described as type 8 again.
        EXPECT_EQ(script.Call(u"Ask"), "8:8:inner!!") << ToUtf8(language);
    }
}

TEST(ScriptCallbacks, ThatNeverEndAreStopped) {
    for (const auto& [language, code] : kScripts) {
        const Script script(language, code);
        // Fail asks the host, which calls Fail again, without end. Cutting the text to 20
        // characters keeps the error from growing as each level quotes the one below.
        AddHost(script, u"Act", [&] { return script.Call(u"Fail").substr(0, 20); });
        Variant result;
        EXPECT_RESULT(script.Evaluate(u"Fail", result), DISP_E_EXCEPTION) << ToUtf8(language);
    }
}

TEST(ScriptCallbacks, MayWaitForAnotherThreadThatUsesPython) {
    const Script script(u"Python", kScripts[2].second);
    AddHost(script, u"Act", [] {
        std::string answer;
        // This thread waits in join while inside a Python call. If it held on to the interpreter
        // lock, the new thread could never run its script and both would hang.
        std::thread([&] { answer = Script(u"Python", u"def f(): return 1").Call(u"f"); }).join();
        return answer;
    });
    EXPECT_EQ(script.Call(u"Ask"), "8:3:1!");
}

TEST(JScript, KeepsGlobalMembersBehindItsOwnNames) {
    const Script script(u"JScript", u"function Both() { return host + ' ' + typeof Town; }");
    AddHost(script, u"Town", [] { return "Bern"; });
    EXPECT_EQ(script.Call(u"Both"), "8:Bern string");
    AddHost(script, u"River", [] { return "Aare"; });
    // Replacing the object takes its global member away as well: Town is undefined again.
    EXPECT_EQ(script.Call(u"Both"), "8:Aare undefined");
    // The host matches names without regard to case, so `river` must be looked up among the
    // script's own variables first, while `River` still reaches the host.
    ASSERT_OK(script.engine->put_Expression(u"var river = 'mine'; function f() { return river + River; }"_bstr));
    EXPECT_EQ(script.Call(u"f"), "8:mineAare");
}

TEST(Python, KeepsTheCallThatTheHostInterrupts) {
    const Script script(u"Python", u"def Twice(x): return host.Act + str(x * 2)\ndef Add(a, b): return a + b");
    AddHost(script, u"Act", [&] { return script.Call(u"Add", Variant(3), Variant(4)); });
    // Add(3, 4) runs before Twice uses x, so the outer argument has to survive the nested call:
    // "3:7" followed by 5 * 2 gives 3:710.
    EXPECT_EQ(script.Call(u"Twice", Variant(5)), "8:3:710");
    EXPECT_EQ(script.Call(u"Add", Variant(1), Variant(2)), "3:3");
    EXPECT_EQ(script.Call(u"Twice", Variant(6)), "8:3:712");
}

TEST(Python, RefusesADateThatTheHostCannotHold) {
    // date.min lies in year 1, and an Automation date goes back no further than year 100.
    const Script script(u"Python", u"import datetime\ndef f(): return datetime.date.min");
    EXPECT_THAT(script.Call(u"f"), HasSubstr("out of range"));
}

}  // namespace
}  // namespace vemo::test
