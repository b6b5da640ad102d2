#include "platform/host/presented_frame.h"

#include <algorithm>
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

namespace {
bool same_layout(const SDL_Surface* s) {
    return s->w == presented_w && s->h == presented_h && s->pitch == presented_pitch &&
           presented.size() == frame_bytes(s);
}

// Where two frames first differ, or n: the C library's compare a block at a
// time, then the changed block byte by byte.
size_t first_difference(const Uint8* a, const Uint8* b, size_t n) {
    constexpr size_t block = 4096;
    size_t at = 0;
    while (at < n && std::memcmp(a + at, b + at, std::min(block, n - at)) == 0) at += block;
    if (at >= n) return n;
    return size_t(std::mismatch(a + at, a + std::min(n, at + block), b + at).first - a);
}
}  // namespace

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
    // A frame that changed is kept from its first change on: the bytes before
    // it are those kept already. Every byte is read once, changed or not.
    bool same = false;
    if (same_layout(screen)) {
        const Uint8* pixels = static_cast<const Uint8*>(screen->pixels);
        const size_t from = first_difference(presented.data(), pixels, presented.size());
        same = from == presented.size() && !must_present;
        std::copy(pixels + from, pixels + presented.size(), presented.begin() + ptrdiff_t(from));
        must_present = false;
    } else {
        frame_presented(screen);
    }
    if (locked) SDL_UnlockSurface(screen);
    return !same;
}
