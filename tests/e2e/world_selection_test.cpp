// World selection, driven through build/pellorix.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/e2e/menu_sounds.h"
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

const std::string enter = "1 -\n1 CROSS\n";  // Play on the title menu

// Whether a game frame shows the world picture, enemies and ship aside.
bool shows_world(const Image& frame, const char* picture) {
    static const std::string data = PELLORIX_SOURCE_DIR "/data/";
    const Image world = read_png(data + picture);
    if (frame.width != 480 || world.width != 480) return false;
    int same = 0, all = 0;
    for (int y = 40; y < 272; ++y)
        for (int x = 0; x < 480; ++x, ++all) same += std::memcmp(frame.at(x, y), world.at(x, y), 3) == 0;
    return same > all * 0.85;
}
}  // namespace

TEST(WorldSelection, SelectorMovesOverThreePlacesAndStopsAtTheEnds) {
    ProgramRun run = run_pellorix({.script = enter + "1 -\nsnap 0.ppm\n"
                                                     "1 RIGHT\nsnap 1.ppm\n"
                                                     "1 -\n1 RIGHT\nsnap 2.ppm\n"
                                                     "1 LEFT\nsnap 3.ppm\n"
                                                     "1 -\n1 LEFT\nsnap 4.ppm\n"
                                                     "1 -\n1 LEFT\nsnap 5.ppm\n"
                                                     "1 RIGHT+CROSS\n1 LEFT+UP\n1 UP\n1 DOWN\n1 START\nsnap 6.ppm\n"
                                                     "5 RIGHT\nsnap 7.ppm\n"
                                                     "1 -\n1 RIGHT\nsnap 8.ppm\n"
                                                     "1 RIGHT+LEFT\n1 LEFT\nsnap 9.ppm\n"
                                                     "1 -\n1 SELECT\nexit 7\n"});
    EXPECT_EQ(run.status, 0);
    // Snap 7: RIGHT held for 5 samples from the left end moves one place.
    // Snap 9: a combination let go to LEFT alone is a press of LEFT.
    const int expected[] = {middle_x, right_x, right_x, middle_x, left_x, left_x, left_x, middle_x, right_x, middle_x};
    for (int i = 0; i < 10; ++i) {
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

TEST(WorldSelection, ADirectionHeldFromTheLeftEndStopsInTheMiddleWithOneSound) {
    // A tap of LEFT first, as the measure of one sound.
    ProgramRun run =
        run_pellorix({.script = enter + "60 -\n1 LEFT\n60 -\n5 RIGHT\nsnap held.ppm\n60 -\n", .disk_audio = true});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(selector_at(read_ppm(run.path("held.ppm"))), middle_x);
    std::vector<menu_sounds::sound_run> runs = menu_sounds::sound_runs(run.audio());
    ASSERT_EQ(runs.size(), 3u) << "the title menu's CROSS, the tap, the held RIGHT";
    EXPECT_TRUE(menu_sounds::same_sound(runs[2], runs[1]))
        << "held: " << (runs[2].to - runs[2].from) << " samples, energy " << runs[2].energy
        << "; tapped: " << (runs[1].to - runs[1].from) << " samples, energy " << runs[1].energy;
}

TEST(WorldSelection, CrossHeldFromTheTitleMenuStaysHereUntilPressedAgain) {
    struct Case {
        const char* then;  // after CROSS is let go
        const char* world_picture;
    };
    const Case cases[] = {
        {"1 CROSS\n", "monde2.png"},
        {"1 LEFT\n1 CROSS\n", "monde.png"},
        {"1 RIGHT\n1 -\n1 CROSS\n", "monde3.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.then);
        // CROSS on Play held for 5 samples, as a tap of 80 ms is.
        ProgramRun run = run_pellorix({.script = std::string("1 -\n5 CROSS\nsnap held.ppm\n30 -\nsnap idle.ppm\n") +
                                                 c.then + "10 -\nsnap game.ppm\n"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(selector_at(read_ppm(run.path("held.ppm"))), middle_x);
        EXPECT_EQ(selector_at(read_ppm(run.path("idle.ppm"))), middle_x);
        EXPECT_TRUE(shows_world(read_ppm(run.path("game.ppm")), c.world_picture));
    }
}

TEST(WorldSelection, SelectEndsTheProgramFromHere) {
    ProgramRun run = run_pellorix({.script = enter + "2 -\n1 SELECT\nexit 7\n"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.exists("stdout.txt"));
    EXPECT_TRUE(run.exists("stderr.txt"));
}
