#include "platform/host/window.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/options.h"

void set_window_scale(int scale) { setenv("SDL12COMPAT_WINDOW_SCALING", std::to_string(scale).c_str(), 0); }

void run_headless() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void set_desktop_defaults() {
    // Crisp pixels at twice the console's size; pads in the layout the keymap knows.
    // A window no one sees (SDL's dummy driver, for headless runs) stays at the
    // console's size: twice as large is four times the work at every present.
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (!driver || std::strcmp(driver, "dummy") != 0) set_window_scale(default_scale);
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
    // The desktop entry's name (desktop/pellorix.desktop), whatever the
    // program's file is called: the desktop matches the window to the entry's
    // icon and name by it.
    setenv("SDL_VIDEO_X11_WMCLASS", desktop_entry_name, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", desktop_entry_name, 0);
}
