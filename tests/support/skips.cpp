/*
 * Makes a skipped test fail when CI is exactly "true"; unset, or set to anything else such as "1",
 * it stays a skip.
 */
#include "tests/support/skips.h"

#include <cstdlib>
#include <cstring>

namespace test_support {
namespace {
bool skips_fail() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}
}  // namespace

::testing::TestPartResult::Type skip_kind() {
    return skips_fail() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

const char* skip_said() { return skips_fail() ? "Skipped, which fails under CI=true:" : ""; }
}  // namespace test_support
