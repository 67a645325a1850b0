#pragma once

#include "support/testing.h"
#include "vemo/scripting.h"

namespace vemo::test {

/// A value as its type code and its text, such as "3:42"; an array as its elements in brackets.
std::string Describe(const VARIANT& value);

class Script {
public:
    Script(StringView language, StringView code = {});

    template <class... Values>
    HRESULT Evaluate(StringView function, Variant& result, const Values&... values) const {
        const std::vector<VARIANT> elements{values...};
        Variant arguments;
        RETURN_IF_FAILED(MakeArray(VT_VARIANT, elements.data(), elements.size(), &arguments));
        return engine->Evaluate(BString(function), arguments.parray, result.put());
    }

    /// The described result, or the last error.
    template <class... Values>
    std::string Call(StringView function, const Values&... values) const {
        Variant result;
        return SUCCEEDED(Evaluate(function, result, values...)) ? Describe(result) : LastError();
    }

    /// As "line:position: description".
    std::string LastError() const;

    ComPtr<IVEMOScriptEngine> engine = Create<IVEMOScriptEngine>(CLSID_VEMOScriptEngine);
};

}  // namespace vemo::test
