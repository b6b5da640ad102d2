// One test that skips, for skips_test.sh.
#include <gtest/gtest.h>

TEST(Probe, Skips) { GTEST_SKIP() << "the probe's own reason"; }
