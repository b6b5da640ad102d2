// Installed, or in a folder it can't write, the program works in the
// player's game folder: the logs and screenshots go there and nowhere else,
// while the test seams still resolve against the folder it was started from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/e2e/screenshot_scripts.h"
#include "tests/support/run_program.h"

using namespace test_support;

namespace {
// Into a game, a screenshot, then SELECT.
const std::string shooting_script = shot_e2e::into_game + "1 UP\n5 -\n" + shot_e2e::then_select;

std::string real(const std::string& path) {
    char out[PATH_MAX];
    return realpath(path.c_str(), out) ? out : "";
}

// What a game folder holds after a run that took one screenshot.
void expect_game_folder_of_one_game(const std::string& folder, const std::string& data) {
    std::vector<std::string> files = list_tree(folder);
    auto shots = shot_e2e::screenshots_in(folder);
    ASSERT_EQ(shots.size(), 1u);
    std::vector<std::string> expected = {"data", "stderr.txt", "stdout.txt", shots[0]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    EXPECT_EQ(read_png(folder + "/" + shots[0]).width, 480);
    char target[PATH_MAX];
    ssize_t n = readlink((folder + "/data").c_str(), target, sizeof target - 1);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(target, size_t(n)), data);
}
}  // namespace

TEST(Installed, TheInstalledProgramWritesOnlyInTheGameFolder) {
    std::string sandbox = make_sandbox();
    write_file(sandbox + "/installed", "");
    std::string start = make_temp_dir(), data_home = make_temp_dir();
    std::vector<std::string> before = list_tree(sandbox);
    // Relative seam paths: from the start folder, not the game folder.
    write_file(start + "/play.txt", shooting_script);
    ProgramRun run =
        run_in(sandbox, {.env = {"PELLORIX_CONTROLLER=play.txt", "XDG_DATA_HOME=" + data_home}, .start_dir = start});
    EXPECT_EQ(run.status, 0) << run.terminal_err;
    EXPECT_EQ(run.terminal_err, "");
    expect_game_folder_of_one_game(data_home + "/pellorix", real(sandbox + "/data"));
    for (const auto& p : list_tree(data_home)) EXPECT_EQ(p.rfind("pellorix", 0), 0u) << p;
    // Beside the program, only what the test harness itself wrote.
    std::vector<std::string> after = list_tree(sandbox);
    for (const char* harness : {"terminal.err", "terminal.out", "trace.txt"})
        after.erase(std::remove(after.begin(), after.end(), harness), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(list_tree(start), std::vector<std::string>{"play.txt"});
    remove_tree(start);
    remove_tree(data_home);
}

TEST(Installed, APlainSnapPathStaysWithTheStartFolder) {
    std::string sandbox = make_sandbox();
    write_file(sandbox + "/installed", "");
    std::string start = make_temp_dir(), data_home = make_temp_dir();
    ProgramRun run = run_in(
        sandbox, {.script = "1 -\nsnap frame.ppm\n1 -\n", .env = {"XDG_DATA_HOME=" + data_home}, .start_dir = start});
    EXPECT_EQ(run.status, 0) << run.terminal_err;
    EXPECT_EQ(read_ppm(start + "/frame.ppm").width, 480);
    EXPECT_FALSE(file_exists(data_home + "/pellorix/frame.ppm"));
    remove_tree(start);
    remove_tree(data_home);
}

// The build's own copy in a folder its user can't write: nobody, when the
// test runs as root; the test's own user, with the folder made read-only.
TEST(Installed, AProgramWhoseFolderCantBeWrittenUsesTheGameFolder) {
    std::string program_dir = make_open_sandbox();
    std::string harness = make_temp_dir(), seams = make_temp_dir(), home = make_temp_dir();
    bool as_root = geteuid() == 0;
    if (as_root) {
        ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(seams.c_str(), 65534, 65534), 0);
    } else {
        chmod(program_dir.c_str(), 0555);
    }
    write_file(seams + "/play.txt", shooting_script);
    std::vector<std::string> before = list_tree(program_dir);
    ProgramRun run = run_in(
        harness, {.env = {"HOME=" + home, "XDG_DATA_HOME=", "XDG_CONFIG_HOME=",
                          "PELLORIX_CONTROLLER=" + seams + "/play.txt", "PELLORIX_TRACE=" + seams + "/trace.txt"},
                  .start_dir = home,
                  .program = program_dir + "/pellorix",
                  .as_nobody = as_root});
    chmod(program_dir.c_str(), 0755);
    EXPECT_EQ(run.status, 0) << run.terminal_err;
    EXPECT_EQ(run.terminal_err, "");
    EXPECT_FALSE(read_file(seams + "/trace.txt").empty()) << "the trace went where it was told";
    expect_game_folder_of_one_game(home + "/.local/share/pellorix", real(program_dir + "/data"));
    struct stat st;
    ASSERT_EQ(stat((home + "/.local/share/pellorix/stdout.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, as_root ? 65534u : geteuid()) << "written by the user who ran it";
    EXPECT_EQ(list_tree(program_dir), before);
    std::vector<std::string> in_home = list_tree(home);
    ASSERT_GE(in_home.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(in_home.begin(), in_home.begin() + 2),
              (std::vector<std::string>{".local", ".local/share"}));
    for (size_t i = 2; i < in_home.size(); ++i)
        EXPECT_EQ(in_home[i].rfind(".local/share/pellorix", 0), 0u) << in_home[i];
    for (const auto& dir : {program_dir, harness, seams, home}) remove_tree(dir);
}
