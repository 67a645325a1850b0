/*
 * Backs the result-code assertions by exact comparison, so S_FALSE does not pass for S_OK, and
 * quotes the call's source text on failure.
 */
#include "support/results.h"

#include "support/host_calls.h"

namespace vemo::test {

testing::AssertionResult IsResult(const char* call, const char* name, HRESULT actual, HRESULT expected) {
    if (actual == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << call << " answered " << CodeText(actual) << ", not " << name << " ("
                                       << CodeText(expected) << ")";
}

}  // namespace vemo::test
