// A game through build/pellorix: its world, the ship on the stick, the shots,
// the music, and SELECT.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/pictures.h"
#include "tests/support/run_program.h"

using namespace test_support;

namespace {

// Title menu's Play, then world selection's moves from the middle, then CROSS.
std::string enter_world(int world) {
    const char* moves[] = {"", "1 RIGHT\n", "", "1 LEFT\n"};
    return std::string("1 -\n1 CROSS\n1 -\n") + moves[world] + "1 CROSS\n";
}

// Under a fixed time(), so that no enemy is placed where a test looks.
ProgramRun play(const std::string& script, bool disk_audio = false) {
    Options options;
    options.script = "time 1700000000\n" + script;
    options.disk_audio = disk_audio;
    return run_pellorix(options);
}

// Share of the frame below the life bar that equals the picture, pixel for pixel.
double share_equal(const Image& frame, const Image& picture) {
    int same = 0, all = 0;
    for (int y = 40; y < 272; ++y)
        for (int x = 0; x < 480; ++x, ++all) same += std::memcmp(frame.at(x, y), picture.at(x, y), 3) == 0;
    return double(same) / all;
}

struct opaque_pixel {
    int x, y;
    uint8_t rgb[3];
};

// The ship picture's opaque pixels: the ones a blit copies as they are.
std::vector<opaque_pixel> ship_pixels() {
    std::vector<opaque_pixel> out;
    SDL_Surface* s = IMG_Load(PELLORIX_SOURCE_DIR "/data/tarvonel/vaisseaux.png");
    if (!s) return out;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint32 v = 0;
            std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                        s->format->BytesPerPixel);
            Uint8 r, g, b, a;
            SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
            if (a == 255) out.push_back({x, y, {r, g, b}});
        }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

// Share of the ship's opaque pixels that the frame shows with the ship at (x, y).
double ship_at(const Image& frame, int x, int y) {
    static const std::vector<opaque_pixel> ship = ship_pixels();
    if (ship.empty()) return 0;
    int same = 0;
    for (const opaque_pixel& p : ship) {
        const uint8_t* f = frame.at(x + p.x, y + p.y);
        same += std::abs(f[0] - p.rgb[0]) <= 2 && std::abs(f[1] - p.rgb[1]) <= 2 && std::abs(f[2] - p.rgb[2]) <= 2;
    }
    return double(same) / ship.size();
}

bool red(const Image& frame, int x, int y) {
    const uint8_t* p = frame.at(x, y);
    return p[0] == 255 && p[1] == 0 && p[2] == 0;
}

int count_red(const Image& frame) {
    int n = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) n += red(frame, x, y);
    return n;
}

struct world_case {
    int world;
    const char* picture;
    const char* others[2];
};

constexpr world_case world_cases[] = {
    {1, "monde3.png", {"monde2.png", "monde.png"}},
    {2, "monde2.png", {"monde3.png", "monde.png"}},
    {3, "monde.png", {"monde3.png", "monde2.png"}},
};

TEST(GameScreen, EachWorldShowsItsOwnPicture) {
    for (const world_case& c : world_cases) {
        SCOPED_TRACE(c.world);
        ProgramRun run = play(enter_world(c.world) + "3 -\nsnap w.ppm\n");
        EXPECT_EQ(run.status, 0);
        Image frame = read_ppm(run.path("w.ppm"));
        ASSERT_EQ(frame.width, 480);
        // Eight enemies and the ship cover a little of it, nothing else.
        EXPECT_GT(share_equal(frame, read_png(PELLORIX_SOURCE_DIR "/data/" + std::string(c.picture))), 0.85);
        for (const char* other : c.others)
            EXPECT_LT(share_equal(frame, read_png(PELLORIX_SOURCE_DIR "/data/" + std::string(other))), 0.2);
    }
}

TEST(GameScreen, TheShipFollowsTheStick) {
    ProgramRun run = play(enter_world(2) +
                          "1 -\nsnap 0.ppm\n"
                          "10 - 0 128\nsnap 1.ppm\n"
                          "10 - 128 255\nsnap 2.ppm\n"
                          "5 - 255 0\nsnap 3.ppm\n"
                          "5 - 30 180\nsnap 4.ppm\n");
    EXPECT_EQ(run.status, 0);
    struct place {
        int x, y;
    };
    const place expected[] = {{240, 136}, {180, 136}, {180, 196}, {210, 166}, {210, 166}};
    for (int i = 0; i < 5; ++i) {
        Image frame = read_ppm(run.path(std::to_string(i) + ".ppm"));
        ASSERT_EQ(frame.width, 480) << i;
        EXPECT_GT(ship_at(frame, expected[i].x, expected[i].y), 0.95) << "snap " << i;
        if (i > 0 && i < 4) {
            EXPECT_LT(ship_at(frame, expected[i - 1].x, expected[i - 1].y), 0.5) << "snap " << i;
        }
    }
}

TEST(GameScreen, AfterAPauseThePassMovesTheShipWithTheStickThatHeldStart) {
    ProgramRun run = play(enter_world(2) +
                          "1 -\nsnap before.ppm\n"
                          "1 START 0 128\n"
                          "30 - 255 255\n"  // read by the pause, which ignores the stick
                          "1 START 128 128\n"
                          "snap after.ppm\n");
    EXPECT_EQ(run.status, 0);
    Image before = read_ppm(run.path("before.ppm"));
    Image after = read_ppm(run.path("after.ppm"));
    ASSERT_EQ(after.width, 480);
    EXPECT_GT(ship_at(before, 240, 136), 0.95);
    EXPECT_GT(ship_at(after, 234, 136), 0.95);
}

TEST(GameScreen, ShotsLeaveTheShipInAllFourDirections) {
    // The ship at (180, 136); the newest shot has made one step.
    ProgramRun run = play(enter_world(3) +
                          "10 - 0 128\nsnap still.ppm\n"
                          "4 SQUARE\nsnap left.ppm\n"
                          "4 CIRCLE\nsnap right.ppm\n"
                          "4 TRIANGLE\nsnap up.ppm\n"
                          "4 CROSS\nsnap down.ppm\n");
    EXPECT_EQ(run.status, 0);
    Image still = read_ppm(run.path("still.ppm"));
    ASSERT_EQ(still.width, 480);
    EXPECT_EQ(count_red(still), 0);
    struct shot_case {
        const char* snap;
        int x, y, w, h;  // the newest shot
    };
    const shot_case shots[] = {
        {"left.ppm", 180 - 25 - 15, 136 + 15, 40, 3},
        {"right.ppm", 180 + 45 + 15, 136 + 15, 40, 3},
        {"up.ppm", 180 + 15, 136 - 35 - 15, 3, 40},
        {"down.ppm", 180 + 15, 136 + 35 + 15, 3, 40},
    };
    for (const shot_case& s : shots) {
        SCOPED_TRACE(s.snap);
        Image frame = read_ppm(run.path(s.snap));
        ASSERT_EQ(frame.width, 480);
        EXPECT_TRUE(red(frame, s.x, s.y));
        EXPECT_TRUE(red(frame, s.x + s.w - 1, s.y + s.h - 1));
        EXPECT_FALSE(red(still, s.x, s.y));
    }
}

TEST(GameScreen, TheWorldMusicPlaysDuringTheGame) {
    ProgramRun run = play(enter_world(1) + "150 -\n", true);
    EXPECT_EQ(run.status, 0);
    std::vector<int16_t> audio = run.audio();
    constexpr size_t second = 44100 * 2;
    ASSERT_GT(audio.size(), 2 * second);
    // The last second: well after the title menu's sound, all game.
    EXPECT_GT(peak(audio, audio.size() - second, audio.size()), 1000);
}

TEST(GameScreen, SelectEndsTheProgramFromTheGame) {
    ProgramRun run = play(enter_world(2) + "10 -\nsnap game.ppm\n1 SELECT\nsnap never.ppm\n60 -\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.exists("game.ppm"));
    EXPECT_FALSE(run.exists("never.ppm"));
    std::vector<std::string> trace = run.trace_lines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "sceKernelExitGame");
}

}  // namespace
