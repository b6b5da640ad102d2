// Keyboard and gamepad state to the console's controller sample.
#include "platform/host/keymap.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {
// Makes up keyboard and pad states, turns them into a SceCtrlData with sample_from_devices and
// checks its buttons and stick. Keys has a slot for each key code below SDLK_LAST and chains
// presses; pad_with() and pad_at() give a connected pad with one button held or the stick pushed,
// and sample() joins keys and pad. It passes no key map, and the tests expect the default one to
// apply. Some expectations are worked out from default_keymap and controls; others are written out
// by hand, so they don't follow a change in those tables.
struct Keys {
    std::vector<Uint8> held = std::vector<Uint8>(SDLK_LAST, 0);
    Keys& press(SDLKey key) {
        held[key] = 1;
        return *this;
    }
};

SceCtrlData sample(const Keys& keys, const PadState& pad = {}) {
    return sample_from_devices(keys.held.data(), int(keys.held.size()), pad);
}

// The number is a place in pad.buttons, not a PSP_CTRL bit.
PadState pad_with(int button) {
    PadState pad;
    pad.connected = true;
    pad.buttons[button] = true;
    return pad;
}

PadState pad_at(int16_t x, int16_t y) {
    PadState pad;
    pad.connected = true;
    pad.axis_x = x;
    pad.axis_y = y;
    return pad;
}

// Each way of the stick and where its key pushes it.
struct StickWay {
    int control;
    uint8_t lx, ly;
};
constexpr StickWay stick_ways[] = {
    {stick_left, 0, 128},
    {stick_right, 255, 128},
    {stick_up, 128, 0},
    {stick_down, 128, 255},
};

bool is_mapped(SDLKey key) {
    const KeyMap map = default_keymap();
    for (const auto& keys : map.keys)
        for (SDLKey k : keys)
            if (k == key) return true;
    return false;
}
}  // namespace

// The null key pointer below goes with a count of 0, so no key may be read through it.
TEST(Keymap, NoDeviceHoldsNothingWithTheStickAtRest) {
    SceCtrlData s = sample(Keys{});
    EXPECT_EQ(s.Buttons, 0u);
    EXPECT_EQ(s.Lx, 128);
    EXPECT_EQ(s.Ly, 128);
    // An empty key array, as before the window opens.
    s = sample_from_devices(nullptr, 0, PadState{});
    EXPECT_EQ(s.Buttons, 0u);
    EXPECT_EQ(s.Lx, 128);
    EXPECT_EQ(s.Ly, 128);
}

// Every key of the default map plays its control alone: its button, or its
// way of the stick to the end and no button.
TEST(Keymap, EveryKeyOfTheDefaultMapPlaysItsControlAlone) {
    const KeyMap map = default_keymap();
    for (int c = 0; c < control_count; ++c) {
        EXPECT_FALSE(map.keys[c].empty()) << controls[c].name << " has no key";
        for (SDLKey key : map.keys[c]) {
            SceCtrlData s = sample(Keys{}.press(key));
            EXPECT_EQ(s.Buttons, controls[c].button) << controls[c].name << ", key " << int(key);
            // The stick is expected at its centre unless the control is one of stick_ways: a key
            // of stick_left gives 0 and 128.
            uint8_t lx = 128, ly = 128;
            for (const StickWay& way : stick_ways)
                if (way.control == c) lx = way.lx, ly = way.ly;
            EXPECT_EQ(s.Lx, lx) << controls[c].name << ", key " << int(key);
            EXPECT_EQ(s.Ly, ly) << controls[c].name << ", key " << int(key);
        }
    }
    // The two axes are set independently, so a diagonal reaches the corner and is not drawn in to
    // a circle.
    SceCtrlData corner = sample(Keys{}.press(map.keys[stick_right][0]).press(map.keys[stick_up][0]));
    EXPECT_EQ(corner.Lx, 255);
    EXPECT_EQ(corner.Ly, 0);
}

TEST(Keymap, NoOtherKeyDoesAnything) {
    for (int k = 0; k < SDLK_LAST; ++k) {
        SDLKey key = SDLKey(k);
        if (is_mapped(key)) continue;
        SceCtrlData s = sample(Keys{}.press(key));
        EXPECT_EQ(s.Buttons, 0u) << "key " << k;
        EXPECT_EQ(s.Lx, 128) << "key " << k;
        EXPECT_EQ(s.Ly, 128) << "key " << k;
    }
}

TEST(Keymap, KeysHeldTogetherAddUp) {
    // Return and v are both SELECT's, and its bit has to come out once: the bits are joined, not
    // summed.
    SceCtrlData s = sample(Keys{}.press(SDLK_z).press(SDLK_UP).press(SDLK_RETURN).press(SDLK_v));
    EXPECT_EQ(s.Buttons, uint32_t(PSP_CTRL_CROSS | PSP_CTRL_UP | PSP_CTRL_SELECT));
}

TEST(Keymap, KeysBeyondTheArrayAreNotHeld) {
    // A key array that stops before the letters.
    std::vector<Uint8> keys(SDLK_a, 1);
    // SDLK_a is 97, so slots 0 to 96 all read as held. Return (13) and Space (32) lie inside; the
    // letters and the arrows lie past the end and must not be looked up.
    SceCtrlData s = sample_from_devices(keys.data(), int(keys.size()), PadState{});
    EXPECT_EQ(s.Buttons, uint32_t(PSP_CTRL_SELECT | PSP_CTRL_START));  // Enter and Space only
    EXPECT_EQ(s.Lx, 128);
    EXPECT_EQ(s.Ly, 128);
}

// Every pad button plays the control at its place, and the buttons no
// control has play nothing.
TEST(Keymap, EveryPadButtonPlaysTheControlAtItsPlace) {
    for (int position = 0; position < pad_button_count; ++position) {
        // Stays 0 for a place that no control names, and then the sample must have no button.
        uint32_t button = 0;
        for (const Control& c : controls)
            if (c.pad == position) button |= c.button;
        SceCtrlData s = sample(Keys{}, pad_with(position));
        EXPECT_EQ(s.Buttons, button) << pad_button_names[position];
        EXPECT_EQ(s.Lx, 128) << pad_button_names[position];
        EXPECT_EQ(s.Ly, 128) << pad_button_names[position];
    }
}

TEST(Keymap, AllPadButtonsTogether) {
    PadState pad;
    pad.connected = true;
    for (bool& b : pad.buttons) b = true;
    // Written out rather than gathered from controls: the test above takes its answer from that
    // table, and would not notice a control whose pad place was missing.
    EXPECT_EQ(sample(Keys{}, pad).Buttons,
              uint32_t(PSP_CTRL_CROSS | PSP_CTRL_CIRCLE | PSP_CTRL_SQUARE | PSP_CTRL_TRIANGLE | PSP_CTRL_SELECT |
                       PSP_CTRL_START | PSP_CTRL_LTRIGGER | PSP_CTRL_RTRIGGER | PSP_CTRL_UP | PSP_CTRL_DOWN |
                       PSP_CTRL_LEFT | PSP_CTRL_RIGHT));
}

TEST(Keymap, ADisconnectedPadCountsForNothing) {
    // Values left over in a pad that is gone: if connected were not looked at, they would give Lx
    // 0, Ly 255 and held buttons.
    PadState pad = pad_at(-32768, 32767);
    pad.connected = false;
    pad.buttons[0] = pad.buttons[6] = true;
    SceCtrlData s = sample(Keys{}, pad);
    EXPECT_EQ(s.Buttons, 0u);
    EXPECT_EQ(s.Lx, 128);
    EXPECT_EQ(s.Ly, 128);
}

TEST(Keymap, TheLeftStickSpansTheWholeRange) {
    struct Case {
        int16_t axis;
        uint8_t stick;
    };
    // clang-format off
    constexpr Case cases[] = {
        {-32768, 0}, {-32767, 0}, {-16384, 64}, {-129, 127}, {-1, 127},
        {0, 128},    {255, 128},  {256, 129},   {16384, 192}, {32767, 255},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The table fits (axis + 32768) / 256 rounded down, so 256 axis steps make one stick step:
        // 255 gives 33023 / 256, which is 128, and 256 gives 129. On the other side -1 is already
        // 127.
        EXPECT_EQ(stick_from_axis(c.axis), c.stick) << c.axis;
        // One axis at a time, so that swapped axes would show.
        SceCtrlData x = sample(Keys{}, pad_at(c.axis, 0));
        EXPECT_EQ(x.Lx, c.stick) << "x " << c.axis;
        EXPECT_EQ(x.Ly, 128) << "x " << c.axis;
        SceCtrlData y = sample(Keys{}, pad_at(0, c.axis));
        EXPECT_EQ(y.Lx, 128) << "y " << c.axis;
        EXPECT_EQ(y.Ly, c.stick) << "y " << c.axis;
        EXPECT_EQ(y.Buttons, 0u);
    }
}

TEST(Keymap, KeyboardAndPadTogether) {
    // Buttons from both.
    PadState b = pad_with(1);
    SceCtrlData s = sample(Keys{}.press(SDLK_z).press(SDLK_SPACE), b);
    EXPECT_EQ(s.Buttons, uint32_t(PSP_CTRL_CROSS | PSP_CTRL_CIRCLE | PSP_CTRL_START));
    // The same button from both is that button.
    s = sample(Keys{}.press(SDLK_z), pad_with(0));
    EXPECT_EQ(s.Buttons, uint32_t(PSP_CTRL_CROSS));

    struct StickCase {
        const char* what;
        Keys keys;
        int16_t pad_x, pad_y;
        uint8_t lx, ly;
    };
    // A key takes over its own axis only: with j held and the pad at 32767, Lx is 0. Two opposite
    // keys cancel out and the pad's value stands, so i and k with -16384 give 64.
    const StickCase cases[] = {
        {"pad stick, no key", Keys{}, -32768, 32767, 0, 255},
        {"key on a pad at rest", Keys{}.press(SDLK_l), 0, 0, 255, 128},
        {"key on the other axis keeps the pad's", Keys{}.press(SDLK_i), 32767, 0, 255, 0},
        {"key against a pushed pad", Keys{}.press(SDLK_j).press(SDLK_k), 32767, -32768, 0, 255},
        {"opposite keys, pad at rest", Keys{}.press(SDLK_j).press(SDLK_l), 0, 0, 128, 128},
        {"opposite keys leave the pad's", Keys{}.press(SDLK_i).press(SDLK_k), 0, -16384, 128, 64},
    };
    for (const auto& c : cases) {
        SceCtrlData t = sample(c.keys, pad_at(c.pad_x, c.pad_y));
        EXPECT_EQ(t.Lx, c.lx) << c.what;
        EXPECT_EQ(t.Ly, c.ly) << c.what;
        EXPECT_EQ(t.Buttons, 0u) << c.what;
    }
}
