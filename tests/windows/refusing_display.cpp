#include "tests/windows/refusing_display.h"

#include <SDL.h>
#include <windows.h>

Refusal fullscreen_refusal = Refusal::none;

// The console layer's __real_SDL_SetVideoMode is this in the unit suite; in a
// file of its own, so that the tests' own calls still go through the layer.
extern "C" SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    using Set = SDL_Surface* (*)(int, int, int, Uint32);
    static const Set sdls =
        reinterpret_cast<Set>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("SDL.dll"), "SDL_SetVideoMode")));
    if (flags & SDL_FULLSCREEN) {
        if (fullscreen_refusal == Refusal::no_such_mode) ++width;
        if (fullscreen_refusal == Refusal::display_refuses) flags &= ~SDL_FULLSCREEN;
    }
    return sdls(width, height, bpp, flags);
}
