#include "platform/desktop/presentation.h"

#include <SDL.h>

#include <cstring>
#include <vector>

extern "C" int __real_SDL_Flip(SDL_Surface* screen);
extern "C" SDL_Surface* __real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);

namespace {

// The frame last presented, byte for byte, and the layout it was in.
std::vector<Uint8> presented;
int presented_w = 0, presented_h = 0, presented_pitch = 0;
bool must_present = true;

size_t frame_bytes(const SDL_Surface* s) { return size_t(s->pitch) * size_t(s->h); }

bool shows_already(const SDL_Surface* s) {
    return !must_present && s->w == presented_w && s->h == presented_h && s->pitch == presented_pitch &&
           presented.size() == frame_bytes(s) && std::memcmp(presented.data(), s->pixels, presented.size()) == 0;
}

void keep(const SDL_Surface* s) {
    const Uint8* pixels = static_cast<const Uint8*>(s->pixels);
    presented.assign(pixels, pixels + frame_bytes(s));
    presented_w = s->w;
    presented_h = s->h;
    presented_pitch = s->pitch;
    must_present = false;
}

}  // namespace

extern "C" int __wrap_SDL_Flip(SDL_Surface* screen) {
    if (!screen || screen != SDL_GetVideoSurface()) return __real_SDL_Flip(screen);
    const bool locked = SDL_MUSTLOCK(screen);
    if (locked && SDL_LockSurface(screen) != 0) return __real_SDL_Flip(screen);
    const bool same = shows_already(screen);
    if (!same) keep(screen);
    if (locked) SDL_UnlockSurface(screen);
    return same ? 0 : __real_SDL_Flip(screen);
}

// A new mode is a new window or a cleared one: its first frame is presented.
// SDL 1.2 cleared a new mode's surface to black; sdl12-compat may hand out
// memory as it was, which a frame shown before the first draw would show.
extern "C" SDL_Surface* __wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    must_present = true;
    SDL_Surface* screen = __real_SDL_SetVideoMode(width, height, bpp, flags);
    if (screen && (!SDL_MUSTLOCK(screen) || SDL_LockSurface(screen) == 0)) {
        if (screen->pixels) std::memset(screen->pixels, 0, frame_bytes(screen));
        if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    }
    return screen;
}

void present_again() {
    must_present = true;
    if (SDL_Surface* screen = SDL_GetVideoSurface()) __wrap_SDL_Flip(screen);
}
