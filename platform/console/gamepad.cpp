#include "platform/console/gamepad.h"

#include <SDL.h>

#include "platform/console/clock.h"

// sdl12-compat counts the pads once, when its joystick subsystem starts, and
// tells nothing when one is plugged in or pulled out: the count stays, the
// pulled-out pad stays "opened" and reads at rest from then on. So the only
// way to see a change is to start the subsystem again, which is done at most
// once a second while no pad is open or the open one reads at rest.
namespace {
SDL_Joystick* pad = nullptr;
bool searched = false;
uint64_t last_search_or_use_us = 0;

bool reads_at_rest(SDL_Joystick* joystick) {
    for (int i = 0, n = SDL_JoystickNumButtons(joystick); i < n; ++i)
        if (SDL_JoystickGetButton(joystick, i)) return false;
    for (int i = 0, n = SDL_JoystickNumAxes(joystick); i < n; ++i)
        if (SDL_JoystickGetAxis(joystick, i) != 0) return false;
    return true;
}

void search() {
    if (pad) SDL_JoystickClose(pad);
    pad = nullptr;
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
    if (SDL_NumJoysticks() > 0) pad = SDL_JoystickOpen(0);
}
}  // namespace

void gamepad_poll_at(uint64_t now_us) {
    if (pad && !reads_at_rest(pad)) {
        last_search_or_use_us = now_us;
        return;
    }
    if (searched && now_us - last_search_or_use_us < pad_search_interval_us) return;
    search();
    searched = true;
    last_search_or_use_us = now_us;
}

void gamepad_poll() { gamepad_poll_at(console_now_us()); }

PadState gamepad_state() {
    PadState state;
    if (!pad) return state;
    SDL_JoystickUpdate();
    state.connected = true;
    int buttons = SDL_JoystickNumButtons(pad);
    for (int i = 0; i < pad_button_count && i < buttons; ++i) state.buttons[i] = SDL_JoystickGetButton(pad, i) != 0;
    if (SDL_JoystickNumAxes(pad) >= 2) {
        state.axis_x = SDL_JoystickGetAxis(pad, 0);
        state.axis_y = SDL_JoystickGetAxis(pad, 1);
    }
    return state;
}
