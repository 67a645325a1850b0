// Only parses: a script that runs may loop for ever by right.
#include "engines/vbscript/syntax.h"
#include "fuzzing.h"

void vemo::fuzz::Try(std::string_view input) try {
    vbscript::Program program;
    vbscript::Parse(ToUtf16(input), 0, program);
} catch (const ScriptError& error) {
    Expect(error.position && !error.description.empty());
}
