#include "platform/host/gamepad.h"

#include <SDL.h>

#include "platform/console/clock.h"
#include "platform/host/pad_search.h"
#include "platform/windows/xinput_pads.h"

// Xbox-style pads are read through XInput (platform/windows/xinput_pads.cpp);
// the others as SDL 1.2 reads them.
//
// SDL 1.2 reads pads through the system's joystick calls (winmm), counts them
// when its joystick subsystem starts and tells nothing when one comes or goes.
// Windows gives no folder to watch, so the subsystem is started again every
// two seconds to look, but never while the open pad is in use: a pad that went
// reads at rest, and is let go at the next look.
namespace {
SDL_Joystick* pad = nullptr;
bool started = false;
uint64_t looked_at_us = 0;
constexpr uint64_t look_every_us = 2000000;

// winmm's numbering of a common pad (XInput's order) and where the
// game-controller layout of the keymap has each.
struct Moved {
    int from;
    PadPosition to;
};
// clang-format off
constexpr Moved winmm_buttons[] = {
    {0, pad_a},    {1, pad_b},     {2, pad_x},             {3, pad_y},
    {6, pad_back}, {7, pad_start}, {4, pad_left_shoulder}, {5, pad_right_shoulder},
};
// clang-format on

void search() { pad = search_pads(pad); }
}  // namespace

void gamepad_watch(const std::string&) { started = false; }

void gamepad_poll_at(uint64_t now_us) {
    xinput_poll_at(now_us);
    if (started && now_us - looked_at_us < look_every_us) return;
    // Restarting the subsystem would drop the input of a pad in use.
    if (started && pad && !pad_at_rest(pad)) return;
    search();
    started = true;
    looked_at_us = now_us;
}

void gamepad_poll() { gamepad_poll_at(console_now_us()); }

PadState gamepad_state() {
    PadState state = xinput_pad_at(console_now_us());
    if (state.connected || !pad) return state;
    SDL_JoystickUpdate();
    state.connected = true;
    int buttons = SDL_JoystickNumButtons(pad);
    for (const Moved& m : winmm_buttons)
        if (m.from < buttons) state.buttons[m.to] = SDL_JoystickGetButton(pad, m.from) != 0;
    if (SDL_JoystickNumHats(pad) > 0) {
        Uint8 hat = SDL_JoystickGetHat(pad, 0);
        state.buttons[pad_dpad_up] = hat & SDL_HAT_UP;
        state.buttons[pad_dpad_down] = hat & SDL_HAT_DOWN;
        state.buttons[pad_dpad_left] = hat & SDL_HAT_LEFT;
        state.buttons[pad_dpad_right] = hat & SDL_HAT_RIGHT;
    }
    if (SDL_JoystickNumAxes(pad) >= 2) {
        state.axis_x = SDL_JoystickGetAxis(pad, 0);
        state.axis_y = SDL_JoystickGetAxis(pad, 1);
    }
    return state;
}
