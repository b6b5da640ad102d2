// F11 and Alt+Enter: they switch what the window should be, the Enter of
// Alt+Enter never reaches the controller, and the window follows what is
// wanted even after a video mode is set again.
#include "platform/host/fullscreen.h"
#include "platform/host/presentation.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {
SDL_Event key_event(Uint8 type, SDLKey key, SDLMod mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}
SDL_Event down(SDLKey key, SDLMod mod = KMOD_NONE) { return key_event(SDL_KEYDOWN, key, mod); }
SDL_Event up(SDLKey key, SDLMod mod = KMOD_NONE) { return key_event(SDL_KEYUP, key, mod); }

// What the controller would see of these keys held.
std::vector<Uint8> seen(std::initializer_list<SDLKey> held) {
    std::vector<Uint8> keys(SDLK_LAST, 0);
    for (SDLKey k : held) keys[k] = 1;
    hide_fullscreen_keys(keys.data(), int(keys.size()));
    return keys;
}

struct FullscreenKeys : ::testing::Test {
    void SetUp() override {
        want_fullscreen(false);
        // Nothing held back from an earlier test.
        for (SDLKey k : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_F11}) fullscreen_event(up(k));
    }
};
}  // namespace

TEST_F(FullscreenKeys, F11AndAltEnterSwitchBackAndForth) {
    struct Case {
        const char* what;
        SDL_Event event;
        bool switches;
    };
    const Case cases[] = {
        {"F11", down(SDLK_F11), true},
        {"Alt+Enter", down(SDLK_RETURN, KMOD_LALT), true},
        {"right Alt+Enter", down(SDLK_RETURN, KMOD_RALT), true},
        {"Alt+keypad Enter", down(SDLK_KP_ENTER, KMOD_LALT), true},
        {"Enter", down(SDLK_RETURN), false},
        {"Ctrl+Enter", down(SDLK_RETURN, KMOD_LCTRL), false},
        {"Alt", down(SDLK_LALT, KMOD_LALT), false},
        {"Alt+Z", down(SDLK_z, KMOD_LALT), false},
        {"F11 let go", up(SDLK_F11), false},
        {"F10", down(SDLK_F10), false},
    };
    for (const auto& c : cases) {
        want_fullscreen(false);
        EXPECT_EQ(fullscreen_event(c.event), c.switches) << c.what;
        EXPECT_EQ(fullscreen_wanted(), c.switches) << c.what;
        if (!c.switches) continue;
        fullscreen_event(up(c.event.key.keysym.sym));
        EXPECT_TRUE(fullscreen_event(c.event)) << c.what;
        EXPECT_FALSE(fullscreen_wanted()) << c.what << " again";
    }
}

TEST_F(FullscreenKeys, TheEnterOfAltEnterIsHeldBackUntilLetGo) {
    fullscreen_event(down(SDLK_LALT, KMOD_LALT));
    fullscreen_event(down(SDLK_RETURN, KMOD_LALT));
    EXPECT_EQ(seen({SDLK_LALT, SDLK_RETURN})[SDLK_RETURN], 0);
    // Alt let go first: Enter alone still held must not be SELECT.
    fullscreen_event(up(SDLK_LALT));
    EXPECT_EQ(seen({SDLK_RETURN})[SDLK_RETURN], 0);
    fullscreen_event(up(SDLK_RETURN));
    EXPECT_EQ(seen({SDLK_RETURN})[SDLK_RETURN], 1) << "an Enter pressed later is SELECT again";
    // Other keys held meanwhile are never hidden.
    fullscreen_event(down(SDLK_RETURN, KMOD_LALT));
    std::vector<Uint8> keys = seen({SDLK_RETURN, SDLK_z, SDLK_UP});
    EXPECT_EQ(keys[SDLK_z], 1);
    EXPECT_EQ(keys[SDLK_UP], 1);
    // A let-go that went unseen: the next plain press counts.
    fullscreen_event(down(SDLK_RETURN));
    EXPECT_EQ(seen({SDLK_RETURN})[SDLK_RETURN], 1);
}

TEST_F(FullscreenKeys, AKeyArrayShorterThanTheKeysIsLeftAsItIs) {
    fullscreen_event(down(SDLK_RETURN, KMOD_LALT));
    std::vector<Uint8> keys(SDLK_RETURN, 1);  // stops just before Enter
    hide_fullscreen_keys(keys.data(), int(keys.size()));
    for (Uint8 k : keys) EXPECT_EQ(k, 1);
}

TEST_F(FullscreenKeys, TheWindowFollowsWhatIsWantedAcrossVideoModes) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Surface* screen = SDL_SetVideoMode(480, 272, 32, SDL_SWSURFACE);
    ASSERT_NE(screen, nullptr);
    apply_fullscreen();
    EXPECT_FALSE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN);

    want_fullscreen(true);
    apply_fullscreen();
    EXPECT_TRUE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN);
    // The title menu sets its own mode, which is a window: the next pump puts fullscreen back.
    screen = SDL_SetVideoMode(480, 272, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN);
    apply_fullscreen();
    EXPECT_TRUE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 480);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 272);

    fullscreen_event(down(SDLK_F11));
    apply_fullscreen();
    EXPECT_FALSE(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // With no window there is nothing to do.
    want_fullscreen(true);
    apply_fullscreen();
    want_fullscreen(false);
}
