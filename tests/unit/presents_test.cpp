// The presents SDL itself makes, counted below the console layer: SDL2's
// dummy video driver, asked to, saves every frame it is handed to the window
// as a BMP of its own. A flip of the frame last presented makes none.
#include <SDL.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/presentation.h"
#include "tests/support/run_program.h"
#include "tests/support/screen_test.h"

namespace {

class Presents : public test_support::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_STREQ(SDL_VideoDriverName(driver, sizeof driver), "dummy");
        folder = test_support::make_temp_dir();
        ASSERT_EQ(chdir(folder.c_str()), 0);
        setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
    }
    void TearDown() override {
        unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
        test_support::remove_tree(folder);
        ScreenTest::TearDown();
    }
    // The frames the driver has been handed so far.
    int presents() const {
        int count = 0;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) count += std::strncmp(e->d_name, "SDL_window", 10) == 0;
            closedir(d);
        }
        return count;
    }
    char driver[32] = {};
    std::string folder;
};

TEST_F(Presents, AFlipPresentsAChangedFrameAndLeavesOutAnUnchangedOne) {
    SDL_Surface* shown = SDL_SetVideoMode(480, 272, 32, SDL_SWSURFACE);
    ASSERT_NE(shown, nullptr) << SDL_GetError();
    const int before = presents();
    enum class Step { unchanged, one_pixel, whole_frame, back_to_an_earlier_frame, asked_again, two_ends, end_back };
    struct Case {
        Step step;
        int presented;  // by the flip
    };
    // A new mode's first frame is presented even though it is its black.
    // clang-format off
    const Case steps[] = {
        {Step::unchanged, 1},   {Step::unchanged, 0},   {Step::one_pixel, 1},   {Step::unchanged, 0},
        {Step::unchanged, 0},   {Step::whole_frame, 1}, {Step::whole_frame, 1}, {Step::back_to_an_earlier_frame, 1},
        {Step::asked_again, 1}, {Step::unchanged, 0},
        // The frame kept to compare with is the whole new one, not only its start.
        {Step::two_ends, 1}, {Step::unchanged, 0}, {Step::end_back, 1}, {Step::unchanged, 0},
    };
    // clang-format on
    Uint32 colour = 0x102030;
    int expected = 0, at = 0;
    for (const Case& c : steps) {
        SCOPED_TRACE("step " + std::to_string(at++));
        Uint32* pixels = static_cast<Uint32*>(shown->pixels);
        switch (c.step) {
            case Step::unchanged: ASSERT_EQ(SDL_Flip(shown), 0); break;
            case Step::one_pixel:
                pixels[shown->pitch / 4 * 100 + 200] ^= 0x010000;
                ASSERT_EQ(SDL_Flip(shown), 0);
                break;
            case Step::whole_frame:
                colour += 0x040404;
                ASSERT_EQ(SDL_FillRect(shown, nullptr, colour), 0);
                ASSERT_EQ(SDL_Flip(shown), 0);
                break;
            case Step::back_to_an_earlier_frame:
                colour -= 0x040404;
                ASSERT_EQ(SDL_FillRect(shown, nullptr, colour), 0);
                ASSERT_EQ(SDL_Flip(shown), 0);
                break;
            case Step::asked_again: present_again(); break;
            case Step::two_ends:
            case Step::end_back: {
                if (c.step == Step::two_ends) pixels[0] ^= 0x000100;
                pixels[shown->pitch / 4 * (shown->h - 1) + shown->w - 1] ^= 0x000001;
                ASSERT_EQ(SDL_Flip(shown), 0);
                break;
            }
        }
        expected += c.presented;
        EXPECT_EQ(presents() - before, expected);
    }
}

}  // namespace
