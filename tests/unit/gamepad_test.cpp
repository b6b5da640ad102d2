// The pad plugged in and pulled out while the program runs. The pads are SDL 2's
// virtual joysticks, under the sdl12-compat the program runs on.
#include "platform/console/gamepad.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/symbols.h"

namespace {
// The few SDL 2 calls that make a virtual pad, looked up in the SDL 2 that
// sdl12-compat has loaded.
struct Sdl2 {
    int (*init_subsystem)(Uint32) = nullptr;
    void (*quit_subsystem)(Uint32) = nullptr;
    int (*attach_virtual)(int type, int axes, int buttons, int hats) = nullptr;
    int (*detach_virtual)(int device) = nullptr;
    void* (*open)(int device) = nullptr;
    void (*close)(void* joystick) = nullptr;
    int (*set_button)(void* joystick, int button, Uint8 value) = nullptr;
    int (*set_axis)(void* joystick, int axis, Sint16 value) = nullptr;

    bool load() {
        void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (!lib) return false;
        return test_support::find_symbol(lib, "SDL_InitSubSystem", init_subsystem) &&
               test_support::find_symbol(lib, "SDL_QuitSubSystem", quit_subsystem) &&
               test_support::find_symbol(lib, "SDL_JoystickAttachVirtual", attach_virtual) &&
               test_support::find_symbol(lib, "SDL_JoystickDetachVirtual", detach_virtual) &&
               test_support::find_symbol(lib, "SDL_JoystickOpen", open) &&
               test_support::find_symbol(lib, "SDL_JoystickClose", close) &&
               test_support::find_symbol(lib, "SDL_JoystickSetVirtualButton", set_button) &&
               test_support::find_symbol(lib, "SDL_JoystickSetVirtualAxis", set_axis);
    }
};

constexpr Uint32 sdl2_joystick_and_controller = 0x200 | 0x2000;
constexpr int sdl2_type_game_controller = 1;
constexpr uint64_t second = pad_search_interval_us;

SceCtrlData pad_sample() {
    static const Uint8 no_keys[1] = {0};
    return sample_from_devices(no_keys, 0, gamepad_state());
}

class Gamepad : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 1);
        // Pads are read even with no window in focus.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        // As in the program: the pad is looked for once the window is up.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        if (!sdl2.load()) GTEST_SKIP() << "not on sdl12-compat: no SDL 2 to make a virtual pad with";
        // A hold of our own on SDL 2's joysticks keeps the virtual pads there
        // while the console layer restarts its joystick subsystem.
        ASSERT_EQ(sdl2.init_subsystem(sdl2_joystick_and_controller), 0);
        held = true;
        // Each test later than anything before, so that its first poll searches.
        t0 = next_start;
        next_start += 100 * second;
    }
    void TearDown() override {
        if (device >= 0) unplug();
        // Let go of the pad before SDL goes.
        gamepad_poll_at(t0 + 50 * second);
        if (held) sdl2.quit_subsystem(sdl2_joystick_and_controller);
        SDL_Quit();
    }
    void plug() {
        device = sdl2.attach_virtual(sdl2_type_game_controller, 6, 15, 0);
        ASSERT_GE(device, 0);
        handle = nullptr;
    }
    void unplug() {
        if (handle) sdl2.close(handle);
        handle = nullptr;
        sdl2.detach_virtual(device);
        device = -1;
    }
    // Only once the console layer has found the pad: its search renumbers them.
    void press(int button, bool down) {
        if (!handle) handle = sdl2.open(0);
        ASSERT_NE(handle, nullptr);
        sdl2.set_button(handle, button, down ? 1 : 0);
    }
    void push(int axis, Sint16 value) {
        if (!handle) handle = sdl2.open(0);
        ASSERT_NE(handle, nullptr);
        sdl2.set_axis(handle, axis, value);
    }

    // Later than any real console time of the process.
    static inline uint64_t next_start = 1000000ull * 1000000ull;
    uint64_t t0 = 0;
    Sdl2 sdl2;
    bool held = false;
    int device = -1;
    void* handle = nullptr;
};
}  // namespace

TEST_F(Gamepad, APadPluggedInLaterIsFoundWithinASecondAndRead) {
    gamepad_poll_at(t0);
    EXPECT_FALSE(gamepad_state().connected);

    plug();
    gamepad_poll_at(t0 + second / 2);
    EXPECT_FALSE(gamepad_state().connected) << "no search sooner than a second after the last";
    gamepad_poll_at(t0 + second);
    ASSERT_TRUE(gamepad_state().connected);

    // Through the whole chain: sdl12-compat's layout, the keymap, the sample.
    press(0, true);
    press(11, true);
    push(0, -32768);
    push(1, 32767);
    SceCtrlData s = pad_sample();
    EXPECT_EQ(s.Buttons, uint32_t(PSP_CTRL_CROSS | PSP_CTRL_UP));
    EXPECT_EQ(s.Lx, 0);
    EXPECT_EQ(s.Ly, 255);

    press(0, false);
    press(11, false);
    press(6, true);
    push(0, 0);
    push(1, 0);
    s = pad_sample();
    EXPECT_EQ(s.Buttons, uint32_t(PSP_CTRL_START));
    EXPECT_EQ(s.Lx, 128);
    EXPECT_EQ(s.Ly, 128);
}

TEST_F(Gamepad, APadPulledOutIsLetGoAndOnePluggedInAgainIsFound) {
    plug();
    gamepad_poll_at(t0);
    ASSERT_TRUE(gamepad_state().connected);

    // In use: it is there, whatever the time.
    press(9, true);
    EXPECT_EQ(pad_sample().Buttons, uint32_t(PSP_CTRL_LTRIGGER));
    gamepad_poll_at(t0 + 5 * second);
    EXPECT_EQ(pad_sample().Buttons, uint32_t(PSP_CTRL_LTRIGGER));

    press(9, false);
    EXPECT_EQ(pad_sample().Buttons, 0u);
    unplug();
    gamepad_poll_at(t0 + 5 * second + second / 2);
    EXPECT_EQ(pad_sample().Buttons, 0u);
    gamepad_poll_at(t0 + 6 * second);
    EXPECT_FALSE(gamepad_state().connected) << "the pad pulled out was not let go";

    plug();
    gamepad_poll_at(t0 + 7 * second);
    ASSERT_TRUE(gamepad_state().connected);
    press(14, true);
    EXPECT_EQ(pad_sample().Buttons, uint32_t(PSP_CTRL_RIGHT));
}
