// The test seams' start: what can't be had is refused at once with a word and
// status 2, before anything runs; a script's numbers; PELLORIX_TIME fixes the
// run's time as a script's time line does; relative paths of the seams.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>

#include "platform/seams/controller_script.h"
#include "tests/support/run_program.h"

using namespace test_support;

namespace {
// A file of that many bytes, of holes: made at once, read as NULs.
void make_sparse(const std::string& path, off_t bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(ftruncate(fd, bytes), 0);
    close(fd);
}

std::string game_frame(const Options& options) {
    ProgramRun run = run_pellorix(options);
    EXPECT_EQ(run.status, 0) << run.terminal_err;
    return run.read("game.ppm");
}

constexpr const char* to_a_game = "1 -\n1 CROSS\n1 -\n1 CROSS\n2 -\nsnap game.ppm\n";
}  // namespace

// Measured before the bound: a 40 MB script was still being read after 60 s.
TEST(SeamsStart, AScriptOrRecordingOver16MBIsRefusedAtOnceUnread) {
    std::string sandbox = make_sandbox();
    const std::string big = sandbox + "/big.txt";
    make_sparse(big, 40 << 20);
    struct Case {
        const char* what;
        Options options;
        const char* told = ": over 16 MB, larger than any recording: not read";
    };
    const Case cases[] = {
        {"PELLORIX_CONTROLLER", {.env = {"PELLORIX_CONTROLLER=" + big}, .timeout_seconds = 20}},
        {"--replay", {.args = {"--replay", big}, .timeout_seconds = 20}},
        // A device, or a FIFO, is not opened to be read at all.
        {"a pipe without end", {.env = {"PELLORIX_CONTROLLER=/dev/zero"}, .timeout_seconds = 20},
         "/dev/zero: can't be read (not a file)"},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        ProgramRun run = run_in(sandbox, c.options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.terminal_err;
        EXPECT_NE(run.terminal_err.find(c.told), std::string::npos)
            << c.what << ": " << run.terminal_err;
        EXPECT_TRUE(run.trace_lines().empty()) << c.what << ": nothing ran";
        EXPECT_LT(seconds, 15) << c.what;
    }
    // At the bound, a file is read: one of 16 MB exactly is a script, of
    // NULs here, so refused for its first line instead.
    make_sparse(big, off_t(max_script_bytes));
    ProgramRun run = run_in(sandbox, {.env = {"PELLORIX_CONTROLLER=" + big}});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.terminal_err.find(big + ":1: "), std::string::npos) << run.terminal_err;
}

TEST(SeamsStart, ATraceThatCantBeOpenedIsRefusedLikeARecording) {
    ProgramRun run = run_pellorix({.script = "1 SELECT\n", .env = {"PELLORIX_TRACE=no/such/folder/trace.txt"}});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.terminal_err.find("pellorix: can't write the trace "), std::string::npos) << run.terminal_err;
    EXPECT_NE(run.terminal_err.find("no/such/folder/trace.txt"), std::string::npos) << run.terminal_err;
    EXPECT_FALSE(run.exists("stdout.txt")) << "nothing ran";
}

// /dev/full opens, and refuses every write: said once, and the game plays on.
TEST(SeamsStart, ATraceThatCanNoLongerBeWrittenSaysSoOnceAndTheGamePlaysOn) {
    ProgramRun run = run_pellorix({.script = "1 -\n1 CROSS\n30 -\nexit 7\n", .env = {"PELLORIX_TRACE=/dev/full"}});
    EXPECT_EQ(run.status, 7) << run.terminal_err;
    const std::string told = "pellorix: can't write the trace /dev/full (";
    const size_t at = run.terminal_err.find(told);
    EXPECT_NE(at, std::string::npos) << run.terminal_err;
    EXPECT_EQ(run.terminal_err.find(told, at + 1), std::string::npos) << "said once: " << run.terminal_err;
}

TEST(SeamsStart, PellorixTimeFixesTheRunsTimeAsATimeLineDoes) {
    const std::string by_line = game_frame({.script = std::string("time 1712345678\n") + to_a_game});
    ASSERT_FALSE(by_line.empty());
    EXPECT_TRUE(game_frame({.script = to_a_game, .env = {"PELLORIX_TIME=1712345678"}}) == by_line);
    EXPECT_FALSE(game_frame({.script = to_a_game, .env = {"PELLORIX_TIME=1712345679"}}) == by_line);
    // The script's own line wins.
    EXPECT_TRUE(game_frame({.script = std::string("time 1712345678\n") + to_a_game,
                            .env = {"PELLORIX_TIME=1712345679"}}) == by_line);

    for (const char* wrong : {"", "soon", "-1", "2147483648", "12 34", " 12", "12 ", "0x10", "+12", "1e3"}) {
        ProgramRun run = run_pellorix({.script = "1 SELECT\n", .env = {std::string("PELLORIX_TIME=") + wrong}});
        EXPECT_EQ(run.status, 2) << "'" << wrong << "'";
        EXPECT_NE(run.terminal_err.find("PELLORIX_TIME takes a count of seconds from 0 to 2147483647, not '" +
                                        std::string(wrong) + "'"),
                  std::string::npos)
            << run.terminal_err;
        EXPECT_TRUE(run.trace_lines().empty()) << "nothing ran";
    }
}

TEST(SeamsStart, BadScriptIsRefusedBeforeAnythingElse) {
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

TEST(SeamsStart, MissingScriptIsRefused) {
    ProgramRun run = run_pellorix({.env = {"PELLORIX_CONTROLLER=no-such-script.txt"}});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.terminal_err.find("no-such-script.txt"), std::string::npos);
}

TEST(SeamsStart, ADirectoryAsTheScriptIsRefusedLikeAFileThatCantBeRead) {
    std::string sandbox = make_sandbox();
    std::string dir = sandbox + "/scripts";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ProgramRun run = run_in(sandbox, {.env = {"PELLORIX_CONTROLLER=" + dir}});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.terminal_err.find(dir + ": can't be read"), std::string::npos) << run.terminal_err;
    EXPECT_TRUE(run.trace_lines().empty()) << "nothing ran";
    EXPECT_FALSE(run.exists("stdout.txt"));
}

TEST(SeamsStart, ScriptNumbersAreDecimalOrHexadecimal) {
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

TEST(SeamsStart, RelativePathsResolveAgainstTheProgramsDirectory) {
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
