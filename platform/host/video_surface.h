// The video surface as SDL hands it out, or null while no mode is set.
#pragma once
#include <SDL.h>

// SDL 1.2 says "no mode" with null; sdl12-compat 1.2.68 hands out an empty
// surface instead, with no format and no pixels, once setting a mode failed.
// Only a surface with a format is a mode's.
inline SDL_Surface* set_mode_surface(SDL_Surface* surface) { return surface && surface->format ? surface : nullptr; }
