// The user_main thread's stack: the desktop's 8 MiB, and what a run through
// every screen takes of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/run_program.h"

using namespace test_support;

// The measurement replaces pthread_create, which the sanitizers' run-time
// replaces too: a sanitizer build has no such test (a skip would fail a run
// under CI=true).
#ifdef STACK_HIGH_WATER_LIB
TEST(Stack, UserMainHasEightMebibytesAndARunStaysWellWithinThem) {
    const std::string sandbox = make_sandbox();
    ProgramRun run = run_in(sandbox, {.script = read_file(PELLORIX_SOURCE_DIR "/tests/stack/game.txt"),
                                      .env = {std::string("LD_PRELOAD=") + STACK_HIGH_WATER_LIB,
                                              "STACK_HIGH_WATER_FILE=" + sandbox + "/stack.txt"}});
    EXPECT_EQ(run.status, 0) << run.terminal_err;
    unsigned long requested = 0, used = 0;
    ASSERT_EQ(std::sscanf(run.read("stack.txt").c_str(), "requested %lu used %lu", &requested, &used), 2)
        << "no measurement of a thread named user_main";
    EXPECT_EQ(requested, 8ul << 20);
    EXPECT_GT(used, 4096ul);
    EXPECT_LT(used, requested / 2);
    std::printf("user_main used %lu of its %lu bytes\n", used, requested);
}
#endif
