#include "platform/console/gamepad.h"

#include <SDL.h>

namespace {
SDL_Joystick* pad = nullptr;
}

void gamepad_poll() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
    }
    if (!pad && SDL_NumJoysticks() > 0) pad = SDL_JoystickOpen(0);
}

PadState gamepad_state() {
    PadState state;
    if (!pad) return state;
    SDL_JoystickUpdate();
    state.connected = true;
    int buttons = SDL_JoystickNumButtons(pad);
    for (int i = 0; i < 15 && i < buttons; ++i) state.buttons[i] = SDL_JoystickGetButton(pad, i) != 0;
    if (SDL_JoystickNumAxes(pad) >= 2) {
        state.axis_x = SDL_JoystickGetAxis(pad, 0);
        state.axis_y = SDL_JoystickGetAxis(pad, 1);
    }
    return state;
}
