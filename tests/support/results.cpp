#include "support/results.h"

#include <cstdio>

namespace vemo::test {

std::string CodeText(HRESULT result) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

testing::AssertionResult IsResult(const char* call, const char* name, HRESULT actual, HRESULT expected) {
    if (actual == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << call << " answered " << CodeText(actual) << ", not " << name << " ("
                                       << CodeText(expected) << ")";
}

}  // namespace vemo::test
