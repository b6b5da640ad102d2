// How the program ends: exit to the system, the standard library's exit and
// the end of a controller script.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"

using namespace test_support;

TEST(Exit, ExitRunsTheHandlerChainAndKeepsItsStatus) {
    ProgramRun run = run_pellorix({.script = "2 -\nexit 3\n"});
    EXPECT_EQ(run.status, 3);
    EXPECT_FALSE(run.exists("stdout.txt")) << "empty logs are deleted";
    EXPECT_FALSE(run.exists("stderr.txt"));
    EXPECT_EQ(run.trace_lines().back(), "sceKernelExitGame");
}

TEST(Exit, ExitFromWorldSelectionToo) {
    ProgramRun run = run_pellorix({.script = "1 -\n1 CROSS\n2 -\nexit 0\n"});
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.exists("stdout.txt"));
    EXPECT_FALSE(run.exists("stderr.txt"));
}

TEST(Exit, TheEndOfTheScriptIsExitToTheSystem) {
    ProgramRun run = run_pellorix({.script = "2 -\n"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.exists("stdout.txt")) << "no handler ran";
    EXPECT_TRUE(run.exists("stderr.txt"));
}
