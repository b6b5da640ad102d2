// The title menu, driven through build/pellorix.
#include <gtest/gtest.h>

#include "tests/e2e/menu_sounds.h"
#include "tests/support/pictures.h"
#include "tests/support/run_program.h"

using namespace test_support;

namespace {
// Where the two buttons' pictures start on the 480-wide screen. The background checks below depend
// on the same rows: they compare the strips above y 100 and from 160 up to 190, so moving a button
// means changing those too.
constexpr int play_x = 160, play_y = 100, exit_x = 160, exit_y = 190;

// Which of the two buttons the frame shows lit.
std::string highlighted(const Image& frame) {
    // Static, so the four pictures are loaded on the first call and reused for each later frame.
    static const Image play_lit = load_picture("play_p.bmp"), play_plain = load_picture("play.bmp");
    static const Image exit_lit = load_picture("exit_p.bmp"), exit_plain = load_picture("exit.bmp");
    bool p_lit = mismatches(frame, play_lit, play_x, play_y) == 0;
    bool p_plain = mismatches(frame, play_plain, play_x, play_y) == 0;
    bool e_lit = mismatches(frame, exit_lit, exit_x, exit_y) == 0;
    bool e_plain = mismatches(frame, exit_plain, exit_x, exit_y) == 0;
    // Both buttons have to agree, pixel for pixel: one lit and the other plain. Two lit, two plain
    // or a screen without these buttons all come out as "neither".
    if (p_lit && e_plain) return "play";
    if (p_plain && e_lit) return "exit";
    return "neither";
}
}  // namespace

// Snaps 1 and 2 show that a second DOWN stays on Exit instead of wrapping round to Play, and snaps
// 3 and 4 show the same for UP at the top. Between DOWN and the first UP there is no released
// pass: a change of button is a press by itself.
TEST(TitleMenu, UpAndDownMoveTheHighlight) {
    ProgramRun run = run_pellorix({.script = "1 -\nsnap 0.ppm\n"
                                             "1 DOWN\nsnap 1.ppm\n"
                                             "1 -\n1 DOWN\nsnap 2.ppm\n"
                                             "1 UP\nsnap 3.ppm\n"
                                             "1 -\n1 UP\nsnap 4.ppm\n"
                                             "3 DOWN\nsnap 5.ppm\n"
                                             "1 DOWN+LEFT\n1 UP+LEFT\n1 UP\nsnap 6.ppm\n"});
    ASSERT_EQ(run.status, 0) << run.terminal_err;
    // The last: a combination let go to UP alone is a press of UP.
    const char* expected[] = {"play", "exit", "exit", "play", "play", "exit", "play"};
    // The snap's number is its index in expected, so a snap added to the script needs its entry at
    // the same place, and a higher count here.
    for (int i = 0; i < 7; ++i) {
        Image frame = read_ppm(run.path(std::to_string(i) + ".ppm"));
        ASSERT_EQ(frame.width, 480);
        EXPECT_EQ(highlighted(frame), expected[i]) << "snap " << i;
    }
    // The background shows above the buttons and between them.
    Image frame = read_ppm(run.path("0.ppm")), menu = load_picture("menu.png");
    ASSERT_EQ(menu.width, 480);
    // Rows 0 to 99 end just above Play; the next check's rows 160 to 189 end just above Exit.
    EXPECT_TRUE(crop(frame, 0, 0, 480, 100) == crop(menu, 0, 0, 480, 100));
    EXPECT_TRUE(crop(frame, 0, 160, 480, 30) == crop(menu, 0, 160, 480, 30));
}

// No pass holds UP, DOWN, CROSS or SELECT alone. A combination let go to one of them would count
// as a press of it, so keep that in mind when adding a line.
TEST(TitleMenu, CombinationsAndUnlistedButtonsDoNothing) {
    ProgramRun run = run_pellorix({.script = "1 -\nsnap before.ppm\n"
                                             "1 DOWN+CROSS\n1 UP+DOWN\n1 SELECT+CROSS\n1 CROSS+UP\n1 DOWN+LEFT\n"
                                             "1 LEFT\n1 RIGHT\n1 START\n1 LTRIGGER\n1 RTRIGGER\n1 CIRCLE\n1 SQUARE\n"
                                             "1 TRIANGLE\n1 HOME\n1 0x8000000\n1 - 0 0\n"
                                             "snap after.ppm\n"
                                             "exit 7\n",
                                   .disk_audio = true});
    // A program ended from the menu gives 0, so 7 can only come from the script's last line.
    EXPECT_EQ(run.status, 7) << "nothing ended the program before the script's exit";
    Image before = read_ppm(run.path("before.ppm")), after = read_ppm(run.path("after.ppm"));
    ASSERT_EQ(before.width, 480);
    EXPECT_TRUE(before == after);
    EXPECT_EQ(highlighted(after), "play");
    auto audio = run.audio();
    // The recording must hold samples, or the silence checked next would prove nothing.
    EXPECT_GT(audio.size(), 0u);
    EXPECT_EQ(peak(audio, 0, audio.size()), 0) << "no selection sound";
}

TEST(TitleMenu, MovesPlayTheSelectionSound) {
    struct Case {
        const char* script;
        bool sound;
    };
    // The first case is the control: with no press the peak must stay at 1000 or below, so the
    // sound in the others comes from the button. The 20 passes after a press leave the sound time
    // to be recorded.
    const Case cases[] = {
        {"30 -\n", false},
        {"20 -\n1 DOWN\n20 -\n", true},
        {"20 -\n1 UP\n20 -\n", true},  // already on Play: the sound all the same
    };
    for (const auto& c : cases) {
        ProgramRun run = run_pellorix({.script = c.script, .disk_audio = true});
        EXPECT_EQ(run.status, 0);
        auto audio = run.audio();
        ASSERT_GT(audio.size(), 0u) << c.script;
        EXPECT_EQ(peak(audio, 0, audio.size()) > 1000, c.sound) << c.script;
    }
}

// The 60 released passes, about 1 s, keep the tap's sound apart from the held button's.
TEST(TitleMenu, UpOrDownHeldPlaysTheSoundOnce) {
    // A tap first, as the measure of one sound; then the same button held 1.5 s.
    for (const char* button : {"DOWN", "UP"}) {
        SCOPED_TRACE(button);
        const std::string b = button;
        ProgramRun run = run_pellorix({.script = "20 -\n1 " + b + "\n60 -\n90 " + b + "\n40 -\n", .disk_audio = true});
        EXPECT_EQ(run.status, 0);
        std::vector<menu_sounds::sound_run> runs = menu_sounds::sound_runs(run.audio());
        // One run for the tap and one for the hold: a sound repeated with gaps would add runs. One
        // repeated without gaps would make the second run differ from the first, which same_sound
        // checks.
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_TRUE(menu_sounds::same_sound(runs[1], runs[0]))
            << "held: " << (runs[1].to - runs[1].from) << " samples, energy " << runs[1].energy
            << "; tapped: " << (runs[0].to - runs[0].from) << " samples, energy " << runs[0].energy;
    }
}

TEST(TitleMenu, WhatIsHeldAtTheFirstSampleCountsOnlyOncePressedAgain) {
    // Held from before the menu's first sample: CROSS neither enters world
    // selection nor, on Exit, ends the program; SELECT does not end it either.
    struct Case {
        const char* script;
        int status;
        // What highlighted() returns for the snap; "neither" stands for having left the title
        // menu.
        const char* lit;
    };
    // The last case adds a released pass and a new CROSS to the first one's script, and only then
    // does the menu give way to world selection.
    const Case cases[] = {
        {"10 CROSS\nsnap a.ppm\nexit 7\n", 7, "play"},
        {"10 SELECT\nsnap a.ppm\nexit 7\n", 7, "play"},
        {"10 DOWN\nsnap a.ppm\nexit 7\n", 7, "play"},
        {"10 CROSS\n1 -\n1 CROSS\n1 -\nsnap a.ppm\nexit 7\n", 7, "neither"},  // world selection
    };
    for (const Case& c : cases) {
        ProgramRun run = run_pellorix({.script = c.script});
        EXPECT_EQ(run.status, c.status) << c.script;
        Image frame = read_ppm(run.path("a.ppm"));
        ASSERT_EQ(frame.width, 480) << c.script;
        EXPECT_EQ(highlighted(frame), c.lit) << c.script;
    }
}

// DOWN first moves the highlight to Exit, as CROSS on Play would enter world selection. Status 0
// instead of 7 shows the program ended before the script's exit line.
TEST(TitleMenu, CrossOnExitEndsTheProgram) {
    ProgramRun run = run_pellorix({.script = "1 -\n1 DOWN\n1 CROSS\nexit 7\n"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.exists("stdout.txt"));
    EXPECT_TRUE(run.exists("stderr.txt"));
    EXPECT_EQ(run.trace_lines().back(), "sceKernelExitGame");
}

// Run once with Play lit and once with Exit lit: SELECT ends the program from both. The logs stay
// here, unlike the empty one deleted after a script's exit line in startup_test.cpp.
TEST(TitleMenu, SelectEndsTheProgramLeavingTheLogs) {
    for (const char* script : {"1 -\n1 SELECT\nexit 7\n", "1 -\n1 DOWN\n1 SELECT\nexit 7\n"}) {
        ProgramRun run = run_pellorix({.script = script});
        EXPECT_EQ(run.status, 0) << script;
        EXPECT_TRUE(run.exists("stdout.txt")) << script;
        EXPECT_TRUE(run.exists("stderr.txt")) << script;
    }
}
