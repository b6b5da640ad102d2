#include "platform/console/window.h"

#include <cstdlib>
#include <cstring>

#include "platform/console/display.h"

void set_desktop_defaults() {
    // Crisp pixels at twice the console's size; pads in the layout the keymap knows.
    // A window no one sees (SDL's dummy driver, for headless runs) stays at the
    // console's size: twice as large is four times the work at every present.
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (!driver || std::strcmp(driver, "dummy") != 0) setenv("SDL12COMPAT_WINDOW_SCALING", "2", 0);
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
}

SDL_Surface* open_console_window() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_WM_SetCaption("Pellorix", "Pellorix");
    return SDL_SetVideoMode(display_width, display_height, 32, SDL_SWSURFACE);
}
