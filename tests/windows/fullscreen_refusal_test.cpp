// A display that refuses fullscreen: the game shows its window at the usual
// scale and does not set the mode again at every pump, until the player asks
// anew. Run in a real window (tests/windows/run.sh, on Xvfb under Wine), made
// to refuse by tests/windows/refusing_display.cpp.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/host/fullscreen.h"
#include "platform/host/presentation.h"
#include "platform/windows/scaled_window.h"
#include "platform/wraps/wraps.h"
#include "tests/windows/refusing_display.h"

namespace {
constexpr int frame_w = 480, frame_h = 272;
constexpr Uint32 marker = 0x00123456;

// SDL's own window, under the frame the screens draw into.
SDL_Surface* window() { return __real_SDL_GetVideoSurface(); }

// A mode set again clears the window: a pixel left in it says it was not.
void mark_window() {
    SDL_Surface* w = window();
    ASSERT_EQ(SDL_LockSurface(w), 0);
    *static_cast<Uint32*>(w->pixels) = marker;
    SDL_UnlockSurface(w);
}
bool still_marked() {
    SDL_Surface* w = window();
    if (SDL_LockSurface(w) != 0) return false;
    bool marked = *static_cast<Uint32*>(w->pixels) == marker;
    SDL_UnlockSurface(w);
    return marked;
}

// The window the player sees when fullscreen is refused.
void expect_scaled_window(const char* what) {
    EXPECT_FALSE(window()->flags & SDL_FULLSCREEN) << what;
    EXPECT_EQ(window()->w, frame_w * window_scale()) << what;
    EXPECT_EQ(window()->h, frame_h * window_scale()) << what;
    EXPECT_EQ(SDL_GetVideoSurface()->w, frame_w) << what << ": the screens draw at the console's size";
}

struct FullscreenRefusal : ::testing::TestWithParam<Refusal> {
    void SetUp() override {
        want_fullscreen(false);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(frame_w, frame_h, 32, SDL_SWSURFACE), nullptr) << SDL_GetError();
        fullscreen_refusal = GetParam();
    }
    void TearDown() override {
        fullscreen_refusal = Refusal::none;
        want_fullscreen(false);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};
}  // namespace

TEST_P(FullscreenRefusal, TheWindowStaysAtItsScaleAndIsNotSetAgainUntilAskedAnew) {
    want_fullscreen(true);
    apply_fullscreen();
    expect_scaled_window("refused");
    mark_window();
    for (int pump = 0; pump < 3; ++pump) apply_fullscreen();
    EXPECT_TRUE(still_marked()) << "the refused mode was asked for again at a pump";

    // A screen setting its own mode is not refused a second time.
    ASSERT_NE(SDL_SetVideoMode(frame_w, frame_h, 32, SDL_SWSURFACE), nullptr);
    expect_scaled_window("a screen's new mode");
    mark_window();
    apply_fullscreen();
    EXPECT_TRUE(still_marked()) << "the refused mode was asked for again after a screen's new mode";

    // Off and on again: asked anew, it is tried anew, and given when it can be.
    want_fullscreen(false);
    apply_fullscreen();
    want_fullscreen(true);
    mark_window();
    apply_fullscreen();
    EXPECT_FALSE(still_marked()) << "asked anew, fullscreen was not tried again";
    expect_scaled_window("refused again");
    fullscreen_refusal = Refusal::none;
    want_fullscreen(false);
    apply_fullscreen();
    want_fullscreen(true);
    apply_fullscreen();
    EXPECT_TRUE(window()->flags & SDL_FULLSCREEN) << "the display gives it now";
}

INSTANTIATE_TEST_SUITE_P(Ways, FullscreenRefusal, ::testing::Values(Refusal::no_such_mode, Refusal::display_refuses),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return info.param == Refusal::no_such_mode ? "NoSuchMode" : "DisplayRefuses";
                         });
