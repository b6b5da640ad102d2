#include "platform/host/gamepad.h"

#include <SDL.h>

#include "platform/console/clock.h"
#include "platform/host/pad_search.h"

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
    int from, to;
};
constexpr Moved winmm_buttons[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {6, 4}, {7, 6}, {4, 9}, {5, 10}};
constexpr int dpad_up = 11, dpad_down = 12, dpad_left = 13, dpad_right = 14;

bool reads_at_rest(SDL_Joystick* joystick) {
    if (!pad_buttons_up(joystick)) return false;
    for (int i = 0, n = SDL_JoystickNumHats(joystick); i < n; ++i)
        if (SDL_JoystickGetHat(joystick, i) != SDL_HAT_CENTERED) return false;
    return true;
}

void search() { pad = search_pads(pad); }
}  // namespace

void gamepad_watch(const std::string&) { started = false; }

void gamepad_poll_at(uint64_t now_us) {
    if (started && now_us - looked_at_us < look_every_us) return;
    // Restarting the subsystem would drop the input of a pad in use.
    if (started && pad && !reads_at_rest(pad)) return;
    search();
    started = true;
    looked_at_us = now_us;
}

void gamepad_poll() { gamepad_poll_at(console_now_us()); }

PadState gamepad_state() {
    PadState state;
    if (!pad) return state;
    SDL_JoystickUpdate();
    state.connected = true;
    int buttons = SDL_JoystickNumButtons(pad);
    for (const Moved& m : winmm_buttons)
        if (m.from < buttons && m.to < pad_button_count) state.buttons[m.to] = SDL_JoystickGetButton(pad, m.from) != 0;
    if (SDL_JoystickNumHats(pad) > 0) {
        Uint8 hat = SDL_JoystickGetHat(pad, 0);
        state.buttons[dpad_up] = hat & SDL_HAT_UP;
        state.buttons[dpad_down] = hat & SDL_HAT_DOWN;
        state.buttons[dpad_left] = hat & SDL_HAT_LEFT;
        state.buttons[dpad_right] = hat & SDL_HAT_RIGHT;
    }
    if (SDL_JoystickNumAxes(pad) >= 2) {
        state.axis_x = SDL_JoystickGetAxis(pad, 0);
        state.axis_y = SDL_JoystickGetAxis(pad, 1);
    }
    return state;
}
