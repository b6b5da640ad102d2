// Keyboard and gamepad to the console's controller.
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/console/ctrl.h"
#include "platform/host/controls.h"

struct KeyButton {
    SDLKey key;
    uint32_t button;
};

// The default keys, after the conventions of the best-known desktop runner of
// the console's programs.
// clang-format off
constexpr KeyButton key_buttons[] = {
    {SDLK_UP, PSP_CTRL_UP},       {SDLK_DOWN, PSP_CTRL_DOWN},
    {SDLK_LEFT, PSP_CTRL_LEFT},   {SDLK_RIGHT, PSP_CTRL_RIGHT},
    {SDLK_a, PSP_CTRL_SQUARE},    {SDLK_s, PSP_CTRL_TRIANGLE},
    {SDLK_x, PSP_CTRL_CIRCLE},    {SDLK_z, PSP_CTRL_CROSS},
    {SDLK_q, PSP_CTRL_LTRIGGER},  {SDLK_w, PSP_CTRL_RTRIGGER},
    {SDLK_SPACE, PSP_CTRL_START}, {SDLK_RETURN, PSP_CTRL_SELECT},
    {SDLK_v, PSP_CTRL_SELECT},
};
// clang-format on

// The analog stick on I J K L: a held key pushes its axis to the end.
struct KeyAxis {
    SDLKey low, high;  // towards 0, towards 255
};
constexpr KeyAxis key_stick_x{SDLK_j, SDLK_l};
constexpr KeyAxis key_stick_y{SDLK_i, SDLK_k};

constexpr uint8_t stick_rest = 128;

// The keys of each control, in the order they were given.
struct KeyMap {
    std::vector<SDLKey> keys[control_count];
};

KeyMap default_keymap();
// The defaults until keys.conf says otherwise.
const KeyMap& keymap_in_force();
void use_keymap(const KeyMap& map);
// The control with that name, in any case; -1 when there is none.
int control_named(const std::string& name);

// The first pad as the keymap reads it, its buttons by their place on it.
struct PadState {
    bool connected = false;
    bool buttons[pad_button_count] = {};
    int16_t axis_x = 0, axis_y = 0;  // the left stick, -32768..32767
};

// One sample from what the keyboard and the pad hold together, keys read
// through the map given, or the one in force.
SceCtrlData sample_from_devices(const KeyMap& map, const Uint8* keys, int key_count, const PadState& pad);
SceCtrlData sample_from_devices(const Uint8* keys, int key_count, const PadState& pad);
// Full axis range -32768..32767 to 0..255, rest (0) at 128.
uint8_t stick_from_axis(int16_t value);
