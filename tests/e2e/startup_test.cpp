// Start-up and exit of the whole program, headless.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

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
        "audio dummy 22050 2 1024",
        "sceCtrlSetSamplingCycle 0",
        "sceCtrlSetSamplingMode 1",
        "sceKernelExitGame",
    };
    EXPECT_EQ(first_lines(run, 20), expected);
}

// The log files are the libraries': one that can't be written (a folder in its
// place) is said on the terminal before standard error leaves it, and the game
// plays as it would.
TEST(Startup, ALogFileThatCantBeWrittenIsSaidOnTheTerminalAndTheGamePlaysOn) {
    const std::string script = "1 -\n1 CROSS\n30 -\nexit 5\n";
    const ProgramRun usual = run_pellorix({.script = script});
    ASSERT_EQ(usual.status, 5);
    struct Case {
        const char* file;
        const char* kept_on;
        const char* other;
    };
    const Case cases[] = {{"stdout.txt", "standard output", "stderr.txt"},
                          {"stderr.txt", "standard error", "stdout.txt"}};
    for (const Case& c : cases) {
        const std::string sandbox = make_sandbox();
        const std::string folder = sandbox + "/" + c.file;
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        // Something in it, so that it stays a folder through the exit's clean-up.
        write_file(folder + "/keep", "x");
        ProgramRun run = run_in(sandbox, {.script = script});
        EXPECT_EQ(run.status, 5) << c.file;
        EXPECT_EQ(run.terminal_err, "pellorix: can't write " + std::string(c.file) + " (" + std::strerror(EISDIR) +
                                        "): kept on " + c.kept_on + " instead\n");
        EXPECT_EQ(run.trace_lines(), usual.trace_lines()) << c.file;
        EXPECT_FALSE(run.exists(c.other)) << "the other, empty, is deleted at the exit as usual";
    }
}
