/*
 * Supports the script tests by turning values and script errors into short texts that can be
 * compared.
 */
#include "scripting.h"

#include <fmt/format.h>

// Python is never finalised, and keeps its objects in memory that the leak checker does not search.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() { return "leak:libpython\n"; }

namespace vemo::test {

std::string Describe(const VARIANT& value) {
    if (value.vt & VT_ARRAY) {
        std::string text;
        // Nested arrays are described by recursion. Each element brings a leading space and the
        // first is erased, so an empty array gives "[]".
        for (const VARIANT& element : ElementsOf<VARIANT>(value)) text += ' ' + Describe(element);
        return '[' + text.erase(0, 1) + ']';
    }
    Variant text;
    // A value with no text form, such as VT_NULL, leaves the text empty and reads "1:".
    text.ConvertFrom(value, VT_BSTR);
    return fmt::format("{}:{}", value.vt, ToUtf8(View(text.bstrVal)));
}

Script::Script(StringView language, StringView code) {
    Require(engine->put_Language(BString(language)));
    // Refused code only marks the test as failed; the object is still built and can report its
    // error.
    EXPECT_OK(engine->put_Expression(BString(code))) << LastError();
}

std::string Script::LastError() const {
    ULONG line = 0;
    LONG position = 0;
    BString description;
    Require(engine->GetScriptError(&line, &position, nullptr, description.put()));
    return fmt::format("{}:{}: {}", line, position, ToUtf8(description.view()));
}

}  // namespace vemo::test
