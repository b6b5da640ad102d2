#include "platform/host/window.h"

#include <cstdlib>
#include <cstring>

#include "platform/console/display.h"
#include "platform/host/fullscreen.h"
#include "platform/host/options.h"
#include "platform/host/presentation.h"
#include "platform/windows/scaled_window.h"

namespace {
int scale = 0;
}  // namespace

void set_window_scale(int factor) { scale = factor; }

// SDL 1.2 shows a mode at its own size: the scaling is the console layer's
// (platform/windows/presentation.cpp). A window no one sees (SDL's dummy
// driver, for headless runs) stays at the console's size.
void set_desktop_defaults() {
    if (scale) return;
    const char* driver = getenv("SDL_VIDEODRIVER");
    scale = driver && std::strcmp(driver, "dummy") == 0 ? 1 : default_scale;
}

int window_scale() { return scale ? scale : default_scale; }

SDL_Surface* open_console_window() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_WM_SetCaption("Pellorix", "Pellorix");
    SDL_Surface* screen = SDL_SetVideoMode(display_width, display_height, 32, SDL_SWSURFACE);
    apply_fullscreen();
    return screen;
}
