// Under CI=true a skipped test fails, with its reason, as a skipped suite
// fails test.sh (tools/suites.sh): every test program is compiled with this
// header first, and its GTEST_SKIP() is a fatal failure there.
#pragma once
#include <gtest/gtest.h>

namespace test_support {
// A skip (kSkip), or under CI=true a fatal failure.
::testing::TestPartResult::Type skip_kind();
// What the result says before the test's own reason.
const char* skip_said();
}  // namespace test_support

#undef GTEST_SKIP
#define GTEST_SKIP() return GTEST_MESSAGE_(::test_support::skip_said(), ::test_support::skip_kind())
