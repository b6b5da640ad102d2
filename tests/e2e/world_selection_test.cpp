// World selection, driven through build/pellorix.
#include <gtest/gtest.h>

#include "tests/support/pictures.h"
#include "tests/support/run_program.h"

using namespace test_support;

namespace {
constexpr uint8_t white[3] = {255, 255, 255};
constexpr int selector_y = 85;
constexpr int left_x = 10, middle_x = 160, right_x = 310;

// The x at which the frame shows the selector, or -1.
int selector_at(const Image& frame) {
    static const Image selector = load_picture("selecteur.bmp");
    for (int x : {left_x, middle_x, right_x})
        if (mismatches(frame, selector, x, selector_y, white) == 0) return x;
    return -1;
}

const std::string enter = "1 CROSS\n";  // Play on the title menu
}  // namespace

TEST(WorldSelection, SelectorMovesOverThreePlacesAndStopsAtTheEnds) {
    ProgramRun run = run_pellorix({.script = enter +
                                          "1 -\nsnap 0.ppm\n"
                                          "1 RIGHT\nsnap 1.ppm\n"
                                          "1 RIGHT\nsnap 2.ppm\n"
                                          "1 LEFT\nsnap 3.ppm\n"
                                          "1 LEFT\nsnap 4.ppm\n"
                                          "1 LEFT\nsnap 5.ppm\n"
                                          "1 RIGHT+CROSS\n1 LEFT+UP\n1 UP\n1 DOWN\n1 START\nsnap 6.ppm\n"
                                          "2 RIGHT\nsnap 7.ppm\n"
                                          "1 SELECT\nexit 7\n"});
    EXPECT_EQ(run.status, 0);
    const int expected[] = {middle_x, right_x, right_x, middle_x, left_x, left_x, left_x, right_x};
    for (int i = 0; i < 8; ++i) {
        Image frame = read_ppm(run.path(std::to_string(i) + ".ppm"));
        ASSERT_EQ(frame.width, 480);
        EXPECT_EQ(selector_at(frame), expected[i]) << "snap " << i;
    }
    // The three thumbnails and the background, under the selector's white.
    Image frame = read_ppm(run.path("0.ppm"));
    EXPECT_EQ(mismatches(frame, load_picture("mondeb.png"), 30, 105), 0);
    EXPECT_EQ(mismatches(frame, load_picture("monde2b.png"), 180, 105), 0);
    EXPECT_EQ(mismatches(frame, load_picture("monde3b.png"), 330, 105), 0);
    Image background = load_picture("menu_w.png");
    EXPECT_TRUE(crop(frame, 0, 0, 480, 80) == crop(background, 0, 0, 480, 80));
    EXPECT_TRUE(run.exists("stdout.txt"));
    EXPECT_TRUE(run.exists("stderr.txt"));
}

TEST(WorldSelection, SoundOnMovesOnly) {
    // The title menu's CROSS sounds first; the moves come a second later.
    struct Case {
        const char* moves;
        int sounds_after_cross;
    };
    const Case cases[] = {
        {"1 RIGHT\n", 1},
        {"1 LEFT\n", 1},
        {"", 0},
        {"1 UP\n1 DOWN\n1 RIGHT+LEFT\n1 LEFT+CROSS\n", 0},
        {"1 RIGHT\n60 -\n5 RIGHT\n", 1},  // the presses at the right end are silent
        {"1 LEFT\n60 -\n5 LEFT\n", 1},
        {"1 LEFT\n60 -\n1 RIGHT\n60 -\n1 RIGHT\n", 3},
    };
    for (const auto& c : cases) {
        ProgramRun run = run_pellorix({.script = enter + "60 -\n" + c.moves + "40 -\n", .disk_audio = true});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(sounds(run.audio()), 1 + c.sounds_after_cross) << c.moves;
    }
}

TEST(WorldSelection, SelectEndsTheProgramFromHere) {
    ProgramRun run = run_pellorix({.script = enter + "2 -\n1 SELECT\nexit 7\n"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.exists("stdout.txt"));
    EXPECT_TRUE(run.exists("stderr.txt"));
}
