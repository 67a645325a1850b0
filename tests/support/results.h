// Assertions on result codes, for every test program: those that load the library and the inner ones.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "vemo/platform/result.h"

/// Compare result codes, and print them in hexadecimal.
#define EXPECT_RESULT(call, expected) EXPECT_PRED_FORMAT2(::vemo::test::IsResult, call, expected)
#define ASSERT_RESULT(call, expected) ASSERT_PRED_FORMAT2(::vemo::test::IsResult, call, expected)
#define EXPECT_OK(call) EXPECT_RESULT(call, ::vemo::S_OK)
#define ASSERT_OK(call) ASSERT_RESULT(call, ::vemo::S_OK)

namespace vemo::test {

testing::AssertionResult IsResult(const char* call, const char* name, HRESULT actual, HRESULT expected);

}  // namespace vemo::test
