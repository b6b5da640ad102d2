// The pad plugged in and pulled out while the program runs. The pads are SDL 2's
// virtual joysticks, under the sdl12-compat the program runs on; what the
// system reports of its input devices is a folder of the test's own, where the
// test makes and removes device nodes.
#include "platform/host/gamepad.h"
#include "platform/host/pad_search.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
constexpr uint64_t second = 1000000;
constexpr uint64_t settled = pad_search_delays_us[0];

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
        // Each test later than anything before.
        t0 = next_start;
        next_start += 100 * second;
        char folder[] = "/tmp/pellorix-input-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        parent = folder;
        input = parent + "/input";
        ASSERT_EQ(mkdir(input.c_str(), 0755), 0);
        gamepad_watch(input);
    }
    void TearDown() override {
        if (device >= 0) unplug();
        // Let go of the pad before SDL goes.
        gamepad_poll_at(t0 + 50 * second);
        gamepad_poll_at(t0 + 60 * second);
        if (held) sdl2.quit_subsystem(sdl2_joystick_and_controller);
        SDL_Quit();
        gamepad_watch("/dev/input");
        std::remove(node.c_str());
        rmdir(input.c_str());
        rmdir(parent.c_str());
    }
    // The pad, and its node as the system makes it.
    void plug(bool reported = true) {
        device = sdl2.attach_virtual(sdl2_type_game_controller, 6, 15, 0);
        ASSERT_GE(device, 0);
        handle = nullptr;
        if (reported) make_node();
    }
    void unplug() {
        if (handle) sdl2.close(handle);
        handle = nullptr;
        sdl2.detach_virtual(device);
        device = -1;
        std::remove(node.c_str());
    }
    void make_node() {
        node = input + "/event" + std::to_string(++nodes);
        FILE* f = std::fopen(node.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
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
    std::string parent, input, node;
    int nodes = 0;
};
}  // namespace

TEST_F(Gamepad, APadPluggedInLaterIsFoundOnceTheSystemReportsItAndRead) {
    gamepad_poll_at(t0);
    EXPECT_FALSE(gamepad_state().connected);

    // Until the system tells of a new device, no pass looks for one.
    plug(false);
    for (uint64_t t = t0; t <= t0 + 10 * second; t += second / 60) gamepad_poll_at(t);
    EXPECT_FALSE(gamepad_state().connected) << "looked for a pad with no new device reported";

    make_node();
    const uint64_t reported = t0 + 11 * second;
    gamepad_poll_at(reported);
    EXPECT_FALSE(gamepad_state().connected) << "looked before the system could set the device up";
    gamepad_poll_at(reported + settled);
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
    ASSERT_TRUE(gamepad_state().connected) << "a pad there at the start is found at the first poll";

    // A device reported while the pad is in use waits until it is at rest:
    // looking again would drop its input.
    press(9, true);
    EXPECT_EQ(pad_sample().Buttons, uint32_t(PSP_CTRL_LTRIGGER));
    make_node();
    gamepad_poll_at(t0 + second);
    gamepad_poll_at(t0 + 5 * second);
    EXPECT_EQ(pad_sample().Buttons, uint32_t(PSP_CTRL_LTRIGGER));

    press(9, false);
    EXPECT_EQ(pad_sample().Buttons, 0u);
    unplug();
    const uint64_t pulled = t0 + 6 * second;
    gamepad_poll_at(pulled);
    EXPECT_EQ(pad_sample().Buttons, 0u);
    gamepad_poll_at(pulled + settled);
    EXPECT_FALSE(gamepad_state().connected) << "the pad pulled out was not let go";

    plug();
    const uint64_t again = t0 + 8 * second;
    gamepad_poll_at(again);
    gamepad_poll_at(again + settled);
    ASSERT_TRUE(gamepad_state().connected);
    press(14, true);
    EXPECT_EQ(pad_sample().Buttons, uint32_t(PSP_CTRL_RIGHT));
}

TEST_F(Gamepad, APadIsFoundWhenTheInputFolderItselfComesWithIt) {
    // A machine with no input device at all has no input folder yet.
    ASSERT_EQ(rmdir(input.c_str()), 0);
    gamepad_watch(input);
    gamepad_poll_at(t0);
    EXPECT_FALSE(gamepad_state().connected);

    ASSERT_EQ(mkdir(input.c_str(), 0755), 0);
    plug();
    const uint64_t reported = t0 + second;
    gamepad_poll_at(reported);
    gamepad_poll_at(reported + settled);
    EXPECT_TRUE(gamepad_state().connected);

    // The last device gone with its folder, then one back in a new folder.
    unplug();
    ASSERT_EQ(rmdir(input.c_str()), 0);
    const uint64_t gone = t0 + 4 * second;
    gamepad_poll_at(gone);
    gamepad_poll_at(gone + settled);
    EXPECT_FALSE(gamepad_state().connected);
    ASSERT_EQ(mkdir(input.c_str(), 0755), 0);
    plug();
    const uint64_t back = t0 + 8 * second;
    gamepad_poll_at(back);
    gamepad_poll_at(back + settled);
    EXPECT_TRUE(gamepad_state().connected);
}

TEST_F(Gamepad, ADeviceSlowToBeSetUpIsFoundByTheSecondLook) {
    gamepad_poll_at(t0);
    // The node comes first; the pad is ready only after the first look.
    make_node();
    gamepad_poll_at(t0 + second);
    gamepad_poll_at(t0 + second + settled);
    EXPECT_FALSE(gamepad_state().connected);
    plug(false);
    gamepad_poll_at(t0 + second + pad_search_delays_us[1] - 1);
    EXPECT_FALSE(gamepad_state().connected);
    gamepad_poll_at(t0 + second + pad_search_delays_us[1]);
    EXPECT_TRUE(gamepad_state().connected);
}

// A pad in use is not looked past: a held button, or the stick off where the
// game reads it as centred; a stick a little off its centre is at rest.
TEST_F(Gamepad, APadIsAtRestOnlyWithNoButtonHeldAndTheStickCentredAsTheGameReadsIt) {
    plug();
    gamepad_poll_at(t0);
    ASSERT_TRUE(gamepad_state().connected);
    SDL_Joystick* pad = SDL_JoystickOpen(0);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    struct Case {
        const char* what;
        int button;  // held, or -1
        int axis;
        Sint16 value;
        bool at_rest;
    };
    const Case cases[] = {
        {"all let go", -1, 0, 0, true},
        {"a button held", 2, 0, 0, false},
        {"the stick pushed right", -1, 0, 32767, false},
        {"the stick pushed up", -1, 1, -32768, false},
        {"the stick a little off its centre", -1, 0, 200, true},
        {"the stick off by one step of the game's", -1, 1, -200, false},
    };
    for (const Case& c : cases) {
        push(0, 0);
        push(1, 0);
        if (c.button >= 0) press(c.button, true);
        push(c.axis, c.value);
        SDL_JoystickUpdate();
        EXPECT_EQ(pad_at_rest(pad), c.at_rest) << c.what;
        if (c.button >= 0) press(c.button, false);
    }
    SDL_JoystickClose(pad);
}
