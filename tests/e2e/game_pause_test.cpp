// START pauses a game of build/pellorix until START.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

using namespace test_support;

namespace {

struct rgba {
    uint8_t r, g, b, a;
};

// Row by row, 480 to a row. The result is empty when the picture does not load or is not 480 x
// 272; share_paused then returns 0, and the check for a paused frame fails.
std::vector<rgba> pause_picture() {
    std::vector<rgba> out;
    SDL_Surface* s = IMG_Load(PELLORIX_SOURCE_DIR "/data/PAUSE.png");
    if (!s || s->w != 480 || s->h != 272) return out;
    SDL_LockSurface(s);
    for (int y = 0; y < 272; ++y)
        for (int x = 0; x < 480; ++x) {
            Uint32 v = 0;
            // Rows are pitch bytes apart, which can be more than the width needs. Copying just
            // BytesPerPixel bytes into a zeroed v reads any pixel size without an unaligned
            // access.
            std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                        s->format->BytesPerPixel);
            rgba p;
            SDL_GetRGBA(v, s->format, &p.r, &p.g, &p.b, &p.a);
            out.push_back(p);
        }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

// Share of the pixels that show the pause picture blended over the frame before.
double share_paused(const Image& paused, const Image& before) {
    static const std::vector<rgba> picture = pause_picture();
    if (picture.empty()) return 0;
    int same = 0;
    for (int y = 0; y < 272; ++y)
        for (int x = 0; x < 480; ++x) {
            const rgba& p = picture[size_t(y) * 480 + x];
            const uint8_t* under = before.at(x, y);
            const uint8_t* shown = paused.at(x, y);
            const uint8_t src[3] = {p.r, p.g, p.b};
            bool ok = true;
            // Alpha blending, with 3 levels of tolerance for rounding. Over 100, a picture value
            // of 200 with alpha 128 gives 100 + 100 * 128 / 255 = 150, so 147 to 153 pass. The
            // bytes are promoted to int, so a darker picture gives a negative difference, as it
            // should.
            for (int c = 0; c < 3; ++c)
                ok = ok && std::abs(shown[c] - (under[c] + (src[c] - under[c]) * p.a / 255)) <= 3;
            same += ok;
        }
    return double(same) / (480 * 272);
}

// Exact 255, 0, 0 is the colour of the shots, so a frame without it shows none. An empty frame
// gives false.
bool any_red(const Image& frame) {
    for (size_t i = 0; i + 2 < frame.rgb.size(); i += 3)
        if (frame.rgb[i] == 255 && frame.rgb[i + 1] == 0 && frame.rgb[i + 2] == 0) return true;
    return false;
}

TEST(GamePause, StartPausesUntilStartAndNothingElseCounts) {
    Options options;
    // While paused, five inputs are held for 20 samples each, among them SELECT, which ends the
    // program during play, and START+CROSS, which must not end the pause as START alone does.
    options.script =
        "1 -\n1 CROSS\n1 -\n1 CROSS\n"  // world 2
        "5 -\nsnap before.ppm\n"
        "1 START 0 128\n"  // the pass that pauses pushes the stick left
        "snap paused.ppm\n"
        "20 SELECT\n20 CIRCLE\n20 - 0 0\n20 START+CROSS\n20 TRIANGLE\n"
        "snap still_paused.ppm\n"
        "1 START\n"  // ends the pause
        "1 -\nsnap after.ppm\n"
        "30 -\n";
    ProgramRun run = run_pellorix(options);
    EXPECT_EQ(run.status, 0);
    Image before = read_ppm(run.path("before.ppm"));
    Image paused = read_ppm(run.path("paused.ppm"));
    Image still_paused = read_ppm(run.path("still_paused.ppm"));
    Image after = read_ppm(run.path("after.ppm"));
    // A snap the program did not write has no such width. Stopping here keeps share_paused from
    // reading pixels outside an empty image.
    ASSERT_EQ(before.width, 480);
    ASSERT_EQ(paused.width, 480);
    ASSERT_EQ(still_paused.width, 480);
    ASSERT_EQ(after.width, 480);

    EXPECT_GT(share_paused(paused, before), 0.99);
    // An exact comparison, with the 100 samples of the held inputs between the two snaps.
    EXPECT_TRUE(still_paused == paused) << "nothing is drawn while paused";
    // SELECT did not end it, the fire buttons fired nothing, the game went on.
    EXPECT_LT(share_paused(after, before), 0.5);
    // No red before the pause means that red afterwards could only come from a shot.
    EXPECT_FALSE(any_red(before));
    EXPECT_FALSE(any_red(after));
    std::vector<std::string> trace = run.trace_lines();
    // The single exit has to be the one at the script's end, and the last call traced.
    int exits = 0;
    for (const std::string& line : trace) exits += line == "sceKernelExitGame";
    EXPECT_EQ(exits, 1);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "sceKernelExitGame");
}

}  // namespace
