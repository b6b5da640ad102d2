// Start-up and exit of the whole program, headless.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"

using namespace test_support;

namespace {
std::vector<std::string> first_lines(const ProgramRun& run, size_t n) {
    auto lines = run.trace_lines();
    if (lines.size() > n) lines.resize(n);
    return lines;
}
}  // namespace

TEST(Startup, TracesClockBannerAndDelayInOrder) {
    ProgramRun run = run_pellorix({.script = "1 -\n1 SELECT\n"});
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> expected = {
        "scePowerSetClockFrequency 333 333 166",
        "pspDebugScreenInit",
        "pspDebugScreenSetTextColor 16711680",
        "pspDebugScreenPrintf Pellorix " PELLORIX_VERSION "\\n",
        "pspDebugScreenSetTextColor 65535",
        "pspDebugScreenPrintf Please wait now loading !\\n",
        "sceKernelDelayThread 1500000",
        "sceCtrlSetSamplingCycle 0",
        "sceCtrlSetSamplingMode 1",
        "sceKernelExitGame",
    };
    EXPECT_EQ(first_lines(run, 20), expected);
}
