// Surfaces in the program's own memory. The browser's SDL gives a surface
// memory of its own at once unless it is asked for SDL_HWSURFACE, and its
// lock copies the surface's canvas into that memory (reading the canvas
// back) and its unlock copies it out again. Here every surface is made
// without the flag, and since only the console layer's own code draws into
// them (platform/web/blit.cpp), the memory is all there is: a lock has
// nothing to copy.
#include <SDL.h>

#include <cstring>

#include "platform/wraps/wraps.h"

// As SDL 1.2, a new surface starts cleared.
SDL_Surface* __wrap_SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 rmask, Uint32 gmask,
                                         Uint32 bmask, Uint32 amask) {
    SDL_Surface* surface =
        __real_SDL_CreateRGBSurface(flags & ~Uint32(SDL_HWSURFACE), width, height, depth, rmask, gmask, bmask, amask);
    if (surface && surface->pixels) std::memset(surface->pixels, 0, size_t(surface->pitch) * size_t(surface->h));
    return surface;
}

int __wrap_SDL_LockSurface(SDL_Surface* surface) { return surface && surface->pixels ? 0 : -1; }

void __wrap_SDL_UnlockSurface(SDL_Surface*) {}
