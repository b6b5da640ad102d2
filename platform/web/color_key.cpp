// Emscripten's SDL_SetColorKey does nothing, so the key is applied once, here:
// key-coloured pixels become clear (alpha 0) in the picture itself, in the
// program's memory, and the blits (platform/web/blit.cpp) leave clear pixels
// out as SDL 1.2 leaves out a keyed one.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "platform/web/picture_alphas.h"
#include "platform/wraps/wraps.h"

namespace {
// Marks a picture already keyed; a picture loaded later, even at the same
// address, starts without it.
constexpr Uint32 keyed_flag = 0x40000000;
std::unordered_map<SDL_Surface*, Uint32> keys;

constexpr Uint32 rgb(Uint32 pixel) { return pixel & 0x00FFFFFF; }
}  // namespace

extern "C" int __wrap_SDL_SetColorKey(SDL_Surface* surface, int flag, Uint32 key) {
    if (!surface || !(flag & SDL_SRCCOLORKEY)) return __real_SDL_SetColorKey(surface, flag, key);
    auto known = keys.find(surface);
    if ((surface->flags & keyed_flag) && known != keys.end() && known->second == rgb(key)) return 0;
    if (SDL_LockSurface(surface) != 0) return -1;
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if (rgb(row[x]) == rgb(key)) row[x] = 0;
    }
    SDL_UnlockSurface(surface);
    picture_changed(surface);
    surface->flags |= keyed_flag;
    keys[surface] = rgb(key);
    return 0;
}

void color_key_freed(SDL_Surface* picture) { keys.erase(picture); }

std::size_t color_keys_kept() { return keys.size(); }
