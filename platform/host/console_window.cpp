#include "platform/console/display.h"
#include "platform/host/presentation.h"
#include "platform/host/window.h"

SDL_Surface* open_console_window() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_WM_SetCaption("Pellorix", "Pellorix");
    SDL_Surface* screen = SDL_SetVideoMode(display_width, display_height, 32, SDL_SWSURFACE);
    apply_fullscreen();
    return screen;
}
