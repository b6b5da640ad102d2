// How the program ends: exit to the system, the standard library's exit, and
// a refused controller script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>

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

TEST(Exit, BadScriptIsRefusedBeforeAnythingElse) {
    struct Case {
        std::string script;
        std::string line;
    };
    const Case cases[] = {
        {"1 -\n2 BUTTON\n", ":2:"},
        {"# fine\n\nsnap\n", ":3:"},
        {"1 - 300 1\n", ":1:"},
    };
    for (const auto& c : cases) {
        ProgramRun run = run_pellorix({.script = c.script});
        EXPECT_EQ(run.status, 2) << c.script;
        EXPECT_NE(run.terminal_err.find(run.path("script.txt") + c.line), std::string::npos) << run.terminal_err;
        // The trace opens before the script is read, and the banner's delay
        // is traced: an empty trace means the banner never showed.
        EXPECT_TRUE(run.exists("trace.txt"));
        EXPECT_TRUE(run.trace_lines().empty()) << "nothing ran";
        EXPECT_FALSE(run.exists("stdout.txt"));
    }
}

TEST(Exit, MissingScriptIsRefused) {
    ProgramRun run = run_pellorix({.env = {"PELLORIX_CONTROLLER=no-such-script.txt"}});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.terminal_err.find("no-such-script.txt"), std::string::npos);
}

TEST(Exit, ADirectoryAsTheScriptIsRefusedLikeAFileThatCantBeRead) {
    std::string sandbox = make_sandbox();
    std::string dir = sandbox + "/scripts";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ProgramRun run = run_in(sandbox, {.env = {"PELLORIX_CONTROLLER=" + dir}});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.terminal_err.find(dir + ": can't be read"), std::string::npos) << run.terminal_err;
    EXPECT_TRUE(run.trace_lines().empty()) << "nothing ran";
    EXPECT_FALSE(run.exists("stdout.txt"));
}

TEST(Exit, ScriptNumbersAreDecimalOrHexadecimal) {
    // The exit status shows how the number was read: a leading 0 is no octal.
    struct Case {
        const char* script;
        int status;
    };
    const Case cases[] = {
        {"1 -\nexit 010\n", 10},
        {"08 -\nexit 08\n", 8},
        {"0x2 -\nexit 0x1F\n", 31},
    };
    for (const Case& c : cases) {
        ProgramRun run = run_pellorix({.script = c.script});
        EXPECT_EQ(run.status, c.status) << c.script << run.terminal_err;
    }
}

TEST(Exit, TheBannerShowsForOneAndAHalfSeconds) {
    auto start = std::chrono::steady_clock::now();
    ProgramRun run = run_pellorix({.script = "1 -\n1 SELECT\n"});
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.status, 0);
    EXPECT_GE(seconds, 1.5);
}

TEST(Exit, RelativePathsResolveAgainstTheProgramsDirectory) {
    std::string sandbox = make_sandbox();
    std::string elsewhere = make_sandbox();
    // Started from another directory: the seams resolve there, the program's
    // own files beside the program.
    ProgramRun run = run_in(sandbox, {.script = "1 -\n1 CROSS\n1 -\nsnap there.ppm\n1 SELECT\n",
                                      .env = {"PELLORIX_CONTROLLER=" + sandbox + "/script.txt"},
                                      .start_dir = elsewhere});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(file_exists(sandbox + "/stdout.txt"));
    EXPECT_TRUE(file_exists(sandbox + "/stderr.txt"));
    EXPECT_FALSE(file_exists(elsewhere + "/stdout.txt"));
    EXPECT_TRUE(file_exists(elsewhere + "/there.ppm"));
    // data/ was found: world selection's background is on screen, not the magenta fill.
    Image frame = read_ppm(elsewhere + "/there.ppm");
    ASSERT_EQ(frame.width, 480);
    const uint8_t* corner = frame.at(0, 0);
    EXPECT_FALSE(corner[0] == 255 && corner[1] == 0 && corner[2] == 255);
}

TEST(Exit, NoVideoModeSaysWhyAndEndsThroughExit) {
    ProgramRun run = run_pellorix({.script = "10 -\n", .env = {"SDL_VIDEODRIVER=no-such-driver"}});
    EXPECT_EQ(run.status, 1);
    ASSERT_TRUE(run.exists("stderr.txt")) << "the reason is kept";
    std::string why = run.read("stderr.txt");
    EXPECT_NE(why.find("video mode"), std::string::npos) << why;
    EXPECT_EQ(std::count(why.begin(), why.end(), '\n'), 1) << why;
    EXPECT_FALSE(run.exists("stdout.txt")) << "the empty log is deleted";
}

TEST(Exit, SigtermIsExitToTheSystemWhileTheSoundPlays) {
    // SDL makes the signal a request to quit; the sound device is closed
    // before the libraries' own clean-up, so its thread never calls into one
    // already gone.
    struct Case {
        const char* where;
        const char* script;
        int after_ms;
    };
    const Case cases[] = {
        {"the title menu", "100000 -\n", 2500},
        {"a game", "1 -\n1 CROSS\n1 -\n1 CROSS\n100000 -\n", 4000},
    };
    for (const Case& c : cases)
        for (int run = 0; run < 3; ++run) {
            ProgramRun ended = run_pellorix({.script = c.script, .terminate_after_ms = c.after_ms});
            EXPECT_EQ(ended.status, 0) << c.where << ": " << ended.terminal_err;
            ASSERT_FALSE(ended.trace_lines().empty()) << c.where;
            EXPECT_EQ(ended.trace_lines().back(), "sceKernelExitGame") << c.where;
        }
}
