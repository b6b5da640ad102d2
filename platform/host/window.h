// The console's display on the desktop: one window, 480 x 272 shown at twice
// its size, or at the size --scale asks.
#pragma once
#include <SDL.h>

// The window's size in console frames; a scaling the user set wins.
void set_window_scale(int scale);
// No window and no sound device, whatever the user set: SDL's dummy drivers.
void run_headless();
// The desktop entry's name, without .desktop: the window's X11 class and
// Wayland app id.
constexpr const char* desktop_entry_name = "pellorix";

// Sets the desktop's defaults for SDL, unless the user set them.
void set_desktop_defaults();
// Opens the window the debug screen draws into; the title menu takes it over.
SDL_Surface* open_console_window();
