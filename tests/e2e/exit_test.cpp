// How the program ends: exit to the system, the standard library's exit, the
// end of a controller script, and the signals that end a game.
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
