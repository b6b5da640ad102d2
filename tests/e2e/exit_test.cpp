// How the program ends: exit to the system, the standard library's exit, and
// a refused controller script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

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

namespace {
// The program started in sandbox with a recording made as it plays, ended
// by signal once its first check is written; its exit status, or 128 + the
// signal that ended it, or -1 when it did not end within 30 s.
int ended_by(int signal_number, const std::string& sandbox) {
    write_file(sandbox + "/script.txt", "time 1700000000\n100000 -\n");
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(sandbox.c_str()) != 0) _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("PELLORIX_CONTROLLER", "script.txt", 1);
        setenv("PELLORIX_RECORD", "recording.txt", 1);
        setenv("XDG_CONFIG_HOME", (sandbox + "/config").c_str(), 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execl("./pellorix", "pellorix", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return -2;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (read_file(sandbox + "/recording.txt").find("\ncheck 60 ") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        usleep(20000);
    kill(pid, signal_number);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(20000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}  // namespace

// The terminal that started the game closing ends it as SIGTERM does: status
// 0, and the recording whole, with its end line, verifying.
TEST(Exit, AHangUpEndsTheGameAsTerminationDoes) {
    for (int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number == SIGHUP ? "SIGHUP" : "SIGTERM");
        const std::string sandbox = make_sandbox();
        EXPECT_EQ(ended_by(signal_number, sandbox), 0);
        const std::string recording = read_file(sandbox + "/recording.txt");
        EXPECT_NE(recording.rfind("\nend "), std::string::npos) << recording;
        ProgramRun verified = run_in(sandbox, {.args = {"--verify", "recording.txt"}});
        EXPECT_EQ(verified.status, 0) << verified.terminal_out << verified.terminal_err;
        EXPECT_NE(verified.terminal_out.find("recording.txt: verified: "), std::string::npos) << verified.terminal_out;
    }
}
