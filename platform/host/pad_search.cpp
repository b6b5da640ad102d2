#include "platform/host/pad_search.h"

SDL_Joystick* search_pads(SDL_Joystick* open) {
    if (open) SDL_JoystickClose(open);
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    return SDL_NumJoysticks() > 0 ? SDL_JoystickOpen(0) : nullptr;
}

bool pad_buttons_up(SDL_Joystick* pad) {
    for (int i = 0, n = SDL_JoystickNumButtons(pad); i < n; ++i)
        if (SDL_JoystickGetButton(pad, i)) return false;
    return true;
}
