#include "platform/console/window.h"

#include <cstdlib>
#include <string>

#include "platform/console/display.h"
#include "platform/console/fullscreen.h"

void set_window_scale(int scale) { setenv("SDL12COMPAT_WINDOW_SCALING", std::to_string(scale).c_str(), 0); }

void set_desktop_defaults() {
    // Crisp pixels at twice the console's size; pads in the layout the keymap knows.
    setenv("SDL12COMPAT_WINDOW_SCALING", "2", 0);
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
}

SDL_Surface* open_console_window() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_WM_SetCaption("Pellorix", "Pellorix");
    SDL_Surface* screen = SDL_SetVideoMode(display_width, display_height, 32, SDL_SWSURFACE);
    apply_fullscreen();
    return screen;
}
