/*
 * Runs a function of the same name and arguments in three script languages on one engine, which is
 * given a new language and expression on each turn.
 */
#include "tour.h"
#include "vemo/scripting.h"

namespace tour {
namespace {

void ShowScripts() {
    const struct {
        const char* language;
        const char* code;
    } scripts[] = {
        {"VBScript",
         R"(Function Label(name, m): Label = UCase(name) & ", " & FormatNumber(m, 0) & " m": End Function)"},
        {"JScript", R"(function Label(name, m) { return name + ", " + (m / 1000).toFixed(1) + " km"; })"},
        {"Python", R"(def Label(name, m): return f"{name}, {m / 0.3048:,.0f} ft")"},
    };
    const Variant arguments(VT_ARRAY | VT_VARIANT, SafeArrayCreateVector(VT_VARIANT, 0, 2));
    // Detaching hands the value over to the array. Otherwise the temporary would free its string
    // at the end of the statement and leave the array with a dangling pointer.
    static_cast<VARIANT*>(arguments.parray->pvData)[0] = Variant(u"Großglockner").detach();
    static_cast<VARIANT*>(arguments.parray->pvData)[1] = Variant(3798).detach();

    const auto engine = Create<IVEMOScriptEngine>(CLSID_VEMOScriptEngine);
    for (const auto& [language, code] : scripts) {
        Variant label;
        Check(engine->put_Language(ToBString(language)));
        Check(engine->put_Expression(ToBString(code)));
        // For 3798 metres, the JScript code gives 3.8 km and the Python code 12,461 ft.
        Check(engine->Evaluate(u"Label"_bstr, arguments.parray, &label));
        Show(language, View(label.bstrVal));
    }
}

const Chapter kChapter{13, "Scripts", ShowScripts};

}  // namespace
}  // namespace tour
