// The same script and the same time() give the same game, frame for frame,
// however busy the machine is: every pass makes its shot step.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/winning_game.h"

using namespace test_support;

namespace {

constexpr unsigned fixed_time = 1700000000;
constexpr int world = 2;

SceCtrlData sample(uint32_t buttons, uint8_t lx = 128, uint8_t ly = 128) {
    SceCtrlData s{};
    s.Buttons = buttons;
    s.Lx = lx;
    s.Ly = ly;
    return s;
}

// A shot in each direction, a pass the program spends paused, then the player.
// The paused pass leaves the game as an idle pass would, so the game won
// beforehand with an idle pass there is the game the program plays.
constexpr size_t paused_pass = 6;
const std::vector<SceCtrlData> opening = {
    sample(PSP_CTRL_SQUARE),
    sample(PSP_CTRL_CIRCLE),
    sample(PSP_CTRL_TRIANGLE),
    sample(PSP_CTRL_CROSS),
    sample(0, 0, 128),
    sample(0, 128, 0),
    sample(0),
    sample(0, 255, 255),
};

std::string snap_name(size_t pass) {
    char name[32];
    std::snprintf(name, sizeof name, "pass%04zu.ppm", pass);
    return name;
}

// One sample a line, each after a snap of the frame the pass before drew.
std::string script_for(const std::vector<SceCtrlData>& game) {
    std::string script = "time " + std::to_string(fixed_time) + "\n1 -\n1 CROSS\n1 -\n1 CROSS\n";
    for (size_t pass = 0; pass < game.size(); ++pass) {
        script += "snap " + snap_name(pass) + "\n";
        if (pass == paused_pass)
            script += "1 START\nsnap paused.ppm\n20 -\n1 START\n";
        else
            script += script_of({game[pass]});
    }
    return script + "1 -\nsnap after.ppm\n";
}

// Busy processes on every core and more, until destroyed.
struct busy_machine {
    std::vector<pid_t> workers;
    explicit busy_machine(int count) {
        for (int i = 0; i < count; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
            if (pid > 0) workers.push_back(pid);
        }
    }
    ~busy_machine() {
        for (pid_t pid : workers) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

bool shows_world_selection(const Image& frame) {
    static const Image background = load_picture("menu_w.png");
    return frame.width == 480 && crop(frame, 0, 0, 480, 80) == crop(background, 0, 0, 480, 80);
}

TEST(Determinism, TheSameScriptAndTimeGiveTheSameFramesOnABusyMachineToo) {
    // The game as it goes when every pass makes a shot step.
    std::vector<Image> expected;
    std::vector<SceCtrlData> game = winning_samples(world, fixed_time, opening, &expected);
    ASSERT_FALSE(game.empty()) << "the scripted player should win this game";
    Options options;
    options.script = script_for(game);
    options.timeout_seconds = 120;

    ProgramRun quiet = run_pellorix(options);
    ProgramRun busy = [&] {
        busy_machine load(3);
        return run_pellorix(options);
    }();
    ASSERT_EQ(quiet.status, 0);
    ASSERT_EQ(busy.status, 0);

    // Both runs played that game: a frame lost or late shows here.
    for (const ProgramRun* run : {&quiet, &busy}) {
        int wrong = 0;
        for (size_t pass = 1; pass < game.size(); ++pass)
            if (read_ppm(run->path(snap_name(pass))) != expected[pass - 1] && ++wrong <= 5)
                ADD_FAILURE() << (run == &quiet ? "quiet" : "busy") << " run: the frame of pass " << pass - 1
                              << " is not the game's";
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(shows_world_selection(read_ppm(run->path("after.ppm"))));
    }
    EXPECT_NE(read_ppm(quiet.path("paused.ppm")), read_ppm(quiet.path(snap_name(paused_pass))));

    std::vector<std::string> snaps = {"paused.ppm", "after.ppm"};
    for (size_t pass = 0; pass < game.size(); ++pass) snaps.push_back(snap_name(pass));
    int differing = 0;
    for (const std::string& snap : snaps) {
        std::string a = quiet.read(snap), b = busy.read(snap);
        ASSERT_FALSE(a.empty()) << snap;
        if (a != b && ++differing <= 5) ADD_FAILURE() << snap << " differs between the runs";
    }
    EXPECT_EQ(differing, 0) << "of " << snaps.size() << " snaps";
}

}  // namespace
