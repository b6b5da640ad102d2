/*
 * Traces three clock requests to a sandbox file and compares the whole file: each value is passed
 * on twice, then halved by integer division, so 333 asks for 166 and 1 for 0.
 */
#include "startup/pspfrequence.h"

#include <gtest/gtest.h>

#include "platform/seams/trace.h"
#include "tests/support/run_program.h"

TEST(Pspfrequence, AsksForTheBusAtHalfRoundedDown) {
    std::string path = test_support::make_sandbox() + "/trace.txt";
    trace_open(path.c_str());
    for (int mhz : {333, 222, 1}) pspfrequence(mhz);
    trace_open("/dev/null");
    EXPECT_EQ(test_support::read_file(path),
              "scePowerSetClockFrequency 333 333 166\n"
              "scePowerSetClockFrequency 222 222 111\n"
              "scePowerSetClockFrequency 1 1 0\n");
}
