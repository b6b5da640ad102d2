// Keyboard and gamepad to the console's controller.
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/console/ctrl.h"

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

// What a key can stand for: a console button, or the stick pushed one way
// (button 0). The names are those keys.conf and --help write.
struct Control {
    const char* name;
    uint32_t button;
};
// clang-format off
constexpr Control controls[] = {
    {"UP", PSP_CTRL_UP},           {"DOWN", PSP_CTRL_DOWN},         {"LEFT", PSP_CTRL_LEFT},
    {"RIGHT", PSP_CTRL_RIGHT},     {"CROSS", PSP_CTRL_CROSS},       {"CIRCLE", PSP_CTRL_CIRCLE},
    {"SQUARE", PSP_CTRL_SQUARE},   {"TRIANGLE", PSP_CTRL_TRIANGLE}, {"LTRIGGER", PSP_CTRL_LTRIGGER},
    {"RTRIGGER", PSP_CTRL_RTRIGGER}, {"START", PSP_CTRL_START},     {"SELECT", PSP_CTRL_SELECT},
    {"STICK_LEFT", 0},             {"STICK_RIGHT", 0},              {"STICK_UP", 0},
    {"STICK_DOWN", 0},
};
// clang-format on
constexpr int control_count = int(sizeof controls / sizeof controls[0]);
enum StickControl { stick_left = 12, stick_right, stick_up, stick_down };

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

// sdl12-compat's game-controller layout numbers the buttons A B X Y, back,
// guide, start, the two stick clicks, the shoulders, then the d-pad; axes 0
// and 1 are the left stick.
constexpr int pad_button_count = 15;

struct PadState {
    bool connected = false;
    bool buttons[pad_button_count] = {};
    int16_t axis_x = 0, axis_y = 0;  // the left stick, -32768..32767
};

struct PadButton {
    int index;
    uint32_t button;
};

// Guide and the stick clicks have no console button.
// clang-format off
constexpr PadButton pad_buttons[] = {
    {0, PSP_CTRL_CROSS},     {1, PSP_CTRL_CIRCLE},    {2, PSP_CTRL_SQUARE},
    {3, PSP_CTRL_TRIANGLE},  {4, PSP_CTRL_SELECT},    {6, PSP_CTRL_START},
    {9, PSP_CTRL_LTRIGGER},  {10, PSP_CTRL_RTRIGGER}, {11, PSP_CTRL_UP},
    {12, PSP_CTRL_DOWN},     {13, PSP_CTRL_LEFT},     {14, PSP_CTRL_RIGHT},
};
// clang-format on

// One sample from what the keyboard and the pad hold together, keys read
// through the map given, or the one in force.
SceCtrlData sample_from_devices(const KeyMap& map, const Uint8* keys, int key_count, const PadState& pad);
SceCtrlData sample_from_devices(const Uint8* keys, int key_count, const PadState& pad);
// Full axis range -32768..32767 to 0..255, rest (0) at 128.
uint8_t stick_from_axis(int16_t value);
