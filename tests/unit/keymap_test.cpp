// Keyboard and gamepad state to the console's controller sample.
#include "platform/host/keymap.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {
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

struct KeyCase {
    SDLKey key;
    uint32_t button;
};
// clang-format off
constexpr KeyCase every_key[] = {
    {SDLK_UP, PSP_CTRL_UP},         {SDLK_DOWN, PSP_CTRL_DOWN},       {SDLK_LEFT, PSP_CTRL_LEFT},
    {SDLK_RIGHT, PSP_CTRL_RIGHT},   {SDLK_a, PSP_CTRL_SQUARE},        {SDLK_s, PSP_CTRL_TRIANGLE},
    {SDLK_x, PSP_CTRL_CIRCLE},      {SDLK_z, PSP_CTRL_CROSS},         {SDLK_q, PSP_CTRL_LTRIGGER},
    {SDLK_w, PSP_CTRL_RTRIGGER},    {SDLK_SPACE, PSP_CTRL_START},     {SDLK_RETURN, PSP_CTRL_SELECT},
    {SDLK_v, PSP_CTRL_SELECT},
};
// clang-format on

struct StickKeyCase {
    SDLKey key;
    uint8_t lx, ly;
};
constexpr StickKeyCase stick_keys[] = {
    {SDLK_j, 0, 128},
    {SDLK_l, 255, 128},
    {SDLK_i, 128, 0},
    {SDLK_k, 128, 255},
};

bool is_mapped(SDLKey key) {
    for (const auto& c : every_key)
        if (c.key == key) return true;
    for (const auto& c : stick_keys)
        if (c.key == key) return true;
    return false;
}
}  // namespace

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

TEST(Keymap, EveryKeyGivesItsButton) {
    for (const auto& c : every_key) {
        SceCtrlData s = sample(Keys{}.press(c.key));
        EXPECT_EQ(s.Buttons, c.button) << "key " << int(c.key);
        EXPECT_EQ(s.Lx, 128) << "key " << int(c.key);
        EXPECT_EQ(s.Ly, 128) << "key " << int(c.key);
    }
}

TEST(Keymap, IJKLPushTheStickToItsEnds) {
    for (const auto& c : stick_keys) {
        SceCtrlData s = sample(Keys{}.press(c.key));
        EXPECT_EQ(s.Buttons, 0u) << "key " << int(c.key);
        EXPECT_EQ(s.Lx, c.lx) << "key " << int(c.key);
        EXPECT_EQ(s.Ly, c.ly) << "key " << int(c.key);
    }
    SceCtrlData corner = sample(Keys{}.press(SDLK_l).press(SDLK_i));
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
    SceCtrlData s = sample(Keys{}.press(SDLK_z).press(SDLK_UP).press(SDLK_RETURN).press(SDLK_v));
    EXPECT_EQ(s.Buttons, uint32_t(PSP_CTRL_CROSS | PSP_CTRL_UP | PSP_CTRL_SELECT));
}

TEST(Keymap, KeysBeyondTheArrayAreNotHeld) {
    // A key array that stops before the letters.
    std::vector<Uint8> keys(SDLK_a, 1);
    SceCtrlData s = sample_from_devices(keys.data(), int(keys.size()), PadState{});
    EXPECT_EQ(s.Buttons, uint32_t(PSP_CTRL_SELECT | PSP_CTRL_START));  // Enter and Space only
    EXPECT_EQ(s.Lx, 128);
    EXPECT_EQ(s.Ly, 128);
}

TEST(Keymap, EveryPadButtonGivesItsButton) {
    struct Case {
        int index;
        uint32_t button;
        const char* name;
    };
    // clang-format off
    constexpr Case cases[] = {
        {0, PSP_CTRL_CROSS, "A"},         {1, PSP_CTRL_CIRCLE, "B"},        {2, PSP_CTRL_SQUARE, "X"},
        {3, PSP_CTRL_TRIANGLE, "Y"},      {4, PSP_CTRL_SELECT, "back"},     {5, 0, "guide"},
        {6, PSP_CTRL_START, "start"},     {7, 0, "left stick click"},       {8, 0, "right stick click"},
        {9, PSP_CTRL_LTRIGGER, "left shoulder"}, {10, PSP_CTRL_RTRIGGER, "right shoulder"},
        {11, PSP_CTRL_UP, "d-pad up"},    {12, PSP_CTRL_DOWN, "d-pad down"},
        {13, PSP_CTRL_LEFT, "d-pad left"}, {14, PSP_CTRL_RIGHT, "d-pad right"},
    };
    // clang-format on
    static_assert(std::size(cases) == pad_button_count);
    for (const auto& c : cases) {
        SceCtrlData s = sample(Keys{}, pad_with(c.index));
        EXPECT_EQ(s.Buttons, c.button) << c.name;
        EXPECT_EQ(s.Lx, 128) << c.name;
        EXPECT_EQ(s.Ly, 128) << c.name;
    }
}

TEST(Keymap, AllPadButtonsTogether) {
    PadState pad;
    pad.connected = true;
    for (bool& b : pad.buttons) b = true;
    EXPECT_EQ(sample(Keys{}, pad).Buttons,
              uint32_t(PSP_CTRL_CROSS | PSP_CTRL_CIRCLE | PSP_CTRL_SQUARE | PSP_CTRL_TRIANGLE | PSP_CTRL_SELECT |
                       PSP_CTRL_START | PSP_CTRL_LTRIGGER | PSP_CTRL_RTRIGGER | PSP_CTRL_UP | PSP_CTRL_DOWN |
                       PSP_CTRL_LEFT | PSP_CTRL_RIGHT));
}

TEST(Keymap, ADisconnectedPadCountsForNothing) {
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
        EXPECT_EQ(stick_from_axis(c.axis), c.stick) << c.axis;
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
