// ./play.sh on a machine without a display: the headless demo and the
// screenshots it lists. It runs in the source tree and plays build/pellorix
// there, which the build has already made: it only checks, then plays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pictures.h"
#include "tests/support/run_program.h"

extern char** environ;

using namespace test_support;

namespace {
struct ScriptRun {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs ./play.sh as a new user without a display would: no DISPLAY, no
// WAYLAND_DISPLAY, none of SDL's or the program's own variables.
ScriptRun run_play_sh(const std::string& source_dir, const std::string& log, int timeout_seconds) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        if (kv.rfind("DISPLAY=", 0) == 0 || kv.rfind("WAYLAND_DISPLAY=", 0) == 0 || kv.rfind("SDL_", 0) == 0 ||
            kv.rfind("PELLORIX_", 0) == 0)
            continue;
        env.push_back(kv);
    }
    std::vector<char*> envp;
    for (auto& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0 || chdir(source_dir.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        char* argv[] = {const_cast<char*>("./play.sh"), nullptr};
        execve("./play.sh", argv, envp.data());
        _exit(127);
    }
    setpgid(pid, pid);
    ScriptRun run;
    int wstatus = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    for (;;) {
        if (waitpid(pid, &wstatus, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.output = read_file(log);
    return run;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> listed_shots(const std::vector<std::string>& lines) {
    static const std::regex listed("  (build/screenshot\\.(0|[1-9][0-9]{0,2})\\.png)");
    std::vector<std::string> shots;
    for (const auto& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, listed)) shots.push_back(m[1]);
    }
    return shots;
}
}  // namespace

TEST(PlayDemo, WithoutADisplayPlaysTheDemoAndListsItsScreenshots) {
    const std::string source = PELLORIX_SOURCE_DIR;
    const time_t started = time(nullptr);
    // The demo fixes time(), and a taken number moves on to a free one: three
    // presses, three files.
    const ScriptRun run = run_play_sh(source, make_sandbox() + "/play.log", 110);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = lines_of(run.output), shots = listed_shots(lines);

    int no_display = 0;
    for (const auto& line : lines)
        if (line.rfind("No display found", 0) == 0) ++no_display;
    EXPECT_EQ(no_display, 1) << run.output;
    ASSERT_EQ(shots.size(), 3u) << run.output;
    EXPECT_EQ(std::set<std::string>(shots.begin(), shots.end()).size(), shots.size()) << "listed twice";

    std::vector<Image> pictures;
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot);
        std::string path = source + "/" + shot;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0) << "listed but not there";
        EXPECT_GE(st.st_mtime, started) << "listed but written before this run";
        Image picture = read_png(path);
        EXPECT_EQ(picture.width, 480);
        EXPECT_EQ(picture.height, 272);
        pictures.push_back(picture);
    }
    // Taken on passes of their own, the enemies elsewhere in each.
    for (size_t i = 1; i < pictures.size(); ++i) EXPECT_FALSE(pictures[i] == pictures[0]) << shots[i];
    // Screenshots are never overwritten: left behind, every run would use up three of the 999 names.
    for (const auto& shot : shots) std::remove((source + "/" + shot).c_str());
}

TEST(PlayDemo, TheDemoClearsAWorldAndComesBackToWorldSelection) {
    std::string demo = read_file(std::string(PELLORIX_SOURCE_DIR) + "/demo/demo.txt");
    const size_t select = demo.rfind(" SELECT ");
    ASSERT_NE(select, std::string::npos);
    const size_t line = demo.rfind('\n', select) + 1;
    Options options;
    options.script = demo.substr(0, line) + "snap end.ppm\n" + demo.substr(line);
    options.timeout_seconds = 110;
    ProgramRun run = run_pellorix(options);
    EXPECT_EQ(run.status, 0);
    int games = 0, screens = 0;
    for (const std::string& l : run.trace_lines()) {
        games += l == "scePowerSetClockFrequency 333 333 166";
        screens += l == "sceCtrlSetSamplingCycle 0";
    }
    EXPECT_EQ(games, 1 + 1);  // start-up, then the game
    EXPECT_EQ(screens, 4);    // title, selection, game, selection again
    static const Image background = load_picture("menu_w.png");
    const Image end = read_ppm(run.path("end.ppm"));
    ASSERT_EQ(end.width, 480);
    EXPECT_TRUE(crop(end, 0, 0, 480, 80) == crop(background, 0, 0, 480, 80)) << "world selection at the end";
}
