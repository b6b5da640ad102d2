// A program whose data folder is not there, or can't be read, says so in one
// line before the banner, on standard error and in stderr.txt, with the folder
// and what to do, and ends with status 1, writing nothing else. With its data
// in place it says nothing new.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

using namespace test_support;

namespace {
const std::string beside_advice = "keep the program beside the data folder it came with";

std::string line_for(const std::string& folder, const std::string& fault, const std::string& advice) {
    return "pellorix: can't read the game's data in " + folder + " (" + fault + "): " + advice + "\n";
}

// What the sandbox holds besides what the harness writes there.
std::vector<std::string> left_in(const std::string& sandbox) {
    std::vector<std::string> files = list_tree(sandbox);
    for (const char* harness : {"terminal.err", "terminal.out", "script.txt"})
        files.erase(std::remove(files.begin(), files.end(), harness), files.end());
    return files;
}

// A sandbox whose data link is taken away.
std::string sandbox_without_data() {
    std::string sandbox = make_sandbox();
    EXPECT_EQ(unlink((sandbox + "/data").c_str()), 0);
    return sandbox;
}

const std::string game_script = "time 1700000000\n2 -\n1 CROSS\n3 -\n1 CROSS\n20 -\n1 START\n2 -\n1 START\n5 -\n1 SELECT\n";
}  // namespace

TEST(DataFolder, MissingItEndsBeforeTheBannerWithOneLineAndStatusOne) {
    struct Case {
        const char* what;
        void (*make)(const std::string& data);
        const char* fault;
    };
    const Case cases[] = {
        {"no data at all", [](const std::string&) {}, "no such folder"},
        {"a link to a folder moved away",
         [](const std::string& data) { ASSERT_EQ(symlink("/nonexistent/pellorix/data", data.c_str()), 0); },
         "no such folder"},
        {"a file named data", [](const std::string& data) { write_file(data, "not a folder\n"); }, "not a folder"},
    };
    for (const Case& c : cases) {
        std::string sandbox = sandbox_without_data();
        c.make(sandbox + "/data");
        std::vector<std::string> before = left_in(sandbox);
        ProgramRun run = run_in(sandbox, {.script = game_script});
        const std::string line = line_for(sandbox + "/data", c.fault, beside_advice);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.terminal_err, line) << c.what;
        EXPECT_EQ(run.terminal_out, "") << c.what;
        EXPECT_EQ(run.read("stderr.txt"), line) << c.what;
        // No banner, no trace, no stdout.txt: stderr.txt alone is new.
        std::vector<std::string> after = left_in(sandbox);
        before.push_back("stderr.txt");
        std::sort(before.begin(), before.end());
        EXPECT_EQ(after, before) << c.what;
    }
}

TEST(DataFolder, AFolderThatCantBeReadIsToldWithTheSystemsReason) {
    if (getuid() != 0) GTEST_SKIP() << "needs root, to run the program as nobody";
    std::string sandbox = make_open_sandbox();
    // Its own folder writable, the program works there, where stderr.txt goes.
    ASSERT_EQ(chmod(sandbox.c_str(), 0777), 0);
    ASSERT_EQ(chmod((sandbox + "/data").c_str(), 0), 0);
    ProgramRun run = run_in(sandbox, {.script = game_script, .as_nobody = true});
    chmod((sandbox + "/data").c_str(), 0755);
    const std::string line = line_for(sandbox + "/data", "permission denied", beside_advice);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.terminal_err, line);
    EXPECT_EQ(run.read("stderr.txt"), line);
    EXPECT_FALSE(run.exists("trace.txt"));
    EXPECT_FALSE(run.exists("stdout.txt"));
    remove_tree(sandbox);
}

// Installed, its stderr.txt is the game folder's, which gets no data link.
TEST(DataFolder, AnInstalledCopyWithoutItsDataSaysToInstallItAgain) {
    std::string sandbox = sandbox_without_data();
    write_file(sandbox + "/installed", "");
    std::string data_home = make_temp_dir();
    ProgramRun run = run_in(sandbox, {.script = game_script, .env = {"XDG_DATA_HOME=" + data_home}});
    const std::string line = line_for(sandbox + "/data", "no such folder", "install the game again");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.terminal_err, line);
    EXPECT_EQ(read_file(data_home + "/pellorix/stderr.txt"), line);
    EXPECT_EQ(list_tree(data_home), (std::vector<std::string>{"pellorix", "pellorix/stderr.txt"}));
    EXPECT_FALSE(run.exists("stderr.txt"));
    remove_tree(data_home);
}

// --help and --version need no data.
TEST(DataFolder, HelpAndVersionAnswerWithoutIt) {
    for (const char* option : {"--help", "--version"}) {
        std::string sandbox = sandbox_without_data();
        ProgramRun run = run_in(sandbox, {.args = {option}});
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.terminal_err, "") << option;
        EXPECT_FALSE(run.exists("stderr.txt")) << option;
    }
}

// Everything in place: a game with a pause and sound says nothing, on the
// terminal or in stderr.txt.
TEST(DataFolder, WithEverythingInPlaceAGameSaysNothing) {
    ProgramRun run = run_pellorix({.script = game_script});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.terminal_err, "");
    EXPECT_EQ(run.read("stderr.txt"), "");
    EXPECT_EQ(run.read("stdout.txt"), "");
    std::vector<std::string> trace = run.trace_lines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "sceKernelExitGame");
}
