/*
 * Finds the first pad by restarting SDL's joystick subsystem, and tells whether a pad is idle.
 */
#include "platform/host/pad_search.h"

#include <algorithm>

#include "platform/host/keymap.h"

SDL_Joystick* search_pads(SDL_Joystick* open) {
    // Closed before the subsystem quits; the caller's old pointer is dead from here on, even when
    // null is returned.
    if (open) SDL_JoystickClose(open);
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    return SDL_NumJoysticks() > 0 ? SDL_JoystickOpen(0) : nullptr;
}

// Axes are compared after stick_from_axis, so drift that it maps as it maps 0 counts as rest.
bool pad_at_rest(SDL_Joystick* pad) {
    for (int i = 0, n = SDL_JoystickNumButtons(pad); i < n; ++i)
        if (SDL_JoystickGetButton(pad, i)) return false;
    for (int i = 0, n = SDL_JoystickNumHats(pad); i < n; ++i)
        if (SDL_JoystickGetHat(pad, i) != SDL_HAT_CENTERED) return false;
    // The stick the game reads: axes 0 and 1 (each edition's gamepad_state).
    for (int i = 0, n = std::min(SDL_JoystickNumAxes(pad), 2); i < n; ++i)
        if (stick_from_axis(SDL_JoystickGetAxis(pad, i)) != stick_from_axis(0)) return false;
    return true;
}
