#include "platform/host/presented_frame.h"

#include <cstring>
#include <vector>

namespace {
std::vector<Uint8> presented;
int presented_w = 0, presented_h = 0, presented_pitch = 0;
bool must_present = true;
}  // namespace

size_t frame_bytes(const SDL_Surface* s) { return size_t(s->pitch) * size_t(s->h); }

void clear_frame(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    if (s->pixels) std::memset(s->pixels, 0, frame_bytes(s));
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

bool frame_presented_already(const SDL_Surface* s) {
    return !must_present && s->w == presented_w && s->h == presented_h && s->pitch == presented_pitch &&
           presented.size() == frame_bytes(s) && std::memcmp(presented.data(), s->pixels, presented.size()) == 0;
}

void frame_presented(const SDL_Surface* s) {
    const Uint8* pixels = static_cast<const Uint8*>(s->pixels);
    presented.assign(pixels, pixels + frame_bytes(s));
    presented_w = s->w;
    presented_h = s->h;
    presented_pitch = s->pitch;
    must_present = false;
}

void frame_must_present() { must_present = true; }

bool frame_to_present(SDL_Surface* screen) {
    const bool locked = SDL_MUSTLOCK(screen);
    if (locked && SDL_LockSurface(screen) != 0) return true;
    const bool same = frame_presented_already(screen);
    if (!same) frame_presented(screen);
    if (locked) SDL_UnlockSurface(screen);
    return !same;
}
