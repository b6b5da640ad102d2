// Keyboard and gamepad to the console's controller.
#pragma once
#include <SDL.h>

#include "platform/console/ctrl.h"

struct KeyButton {
    SDLKey key;
    uint32_t button;
};

// After the conventions of the best-known desktop runner of the console's programs.
constexpr KeyButton key_buttons[] = {
    {SDLK_UP, PSP_CTRL_UP},       {SDLK_DOWN, PSP_CTRL_DOWN},
    {SDLK_LEFT, PSP_CTRL_LEFT},   {SDLK_RIGHT, PSP_CTRL_RIGHT},
    {SDLK_a, PSP_CTRL_SQUARE},    {SDLK_s, PSP_CTRL_TRIANGLE},
    {SDLK_x, PSP_CTRL_CIRCLE},    {SDLK_z, PSP_CTRL_CROSS},
    {SDLK_q, PSP_CTRL_LTRIGGER},  {SDLK_w, PSP_CTRL_RTRIGGER},
    {SDLK_SPACE, PSP_CTRL_START}, {SDLK_RETURN, PSP_CTRL_SELECT},
    {SDLK_v, PSP_CTRL_SELECT},
};

// The analog stick on I J K L: a held key pushes its axis to the end.
struct KeyAxis {
    SDLKey low, high;  // towards 0, towards 255
};
constexpr KeyAxis key_stick_x{SDLK_j, SDLK_l};
constexpr KeyAxis key_stick_y{SDLK_i, SDLK_k};

constexpr uint8_t stick_rest = 128;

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
constexpr PadButton pad_buttons[] = {
    {0, PSP_CTRL_CROSS},     {1, PSP_CTRL_CIRCLE},    {2, PSP_CTRL_SQUARE},
    {3, PSP_CTRL_TRIANGLE},  {4, PSP_CTRL_SELECT},    {6, PSP_CTRL_START},
    {9, PSP_CTRL_LTRIGGER},  {10, PSP_CTRL_RTRIGGER}, {11, PSP_CTRL_UP},
    {12, PSP_CTRL_DOWN},     {13, PSP_CTRL_LEFT},     {14, PSP_CTRL_RIGHT},
};

// One sample from what the keyboard and the pad hold together.
SceCtrlData sample_from_devices(const Uint8* keys, int key_count, const PadState& pad);
// Full axis range -32768..32767 to 0..255, rest (0) at 128.
uint8_t stick_from_axis(int16_t value);
