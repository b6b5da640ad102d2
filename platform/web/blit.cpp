// Emscripten's SDL_UpperBlit neither clips to the screen nor writes the clipped
// rectangle back, which the game relies on to hold things at the edges: SDL
// 1.2's clipping is done here, and the browser draws what is left. Pictures
// blended by their surface alpha (the life bar) or by pixels of their own
// alpha that are neither clear nor opaque (the pause picture) are blended here
// with SDL's rounding: the canvas rounds otherwise, a shade off.
#include <SDL.h>

#include <unordered_map>

#include "platform/host/blit_clip.h"
#include "platform/web/picture_pixels.h"
#include "platform/wraps/wraps.h"

namespace {
// The browser's SDL keeps a surface's alpha to itself.
std::unordered_map<SDL_Surface*, Uint8> surface_alpha;
// Whether a picture has pixels neither clear nor opaque, found at its first
// blit and again after a fill.
std::unordered_map<SDL_Surface*, bool> partly_clear;

// Canvas pixels: red, green, blue and alpha bytes in that order.
Uint8* pixel(SDL_Surface* s, int x, int y) { return static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4; }

bool has_partly_clear_pixels(SDL_Surface* s) {
    auto known = partly_clear.find(s);
    if (known != partly_clear.end()) return known->second;
    bool found = false;
    if (SDL_LockSurface(s) == 0) {
        for (int y = 0; y < s->h && !found; ++y)
            for (int x = 0; x < s->w && !found; ++x) found = pixel(s, x, y)[3] != 0 && pixel(s, x, y)[3] != 255;
        SDL_UnlockSurface(s);
    }
    return partly_clear[s] = found;
}

// As SDL 1.2 blends. By a surface alpha (of a picture without its own): each
// channel moves ((source - screen) * alpha + 255) >> 8 towards the source.
// By the pixels' own alpha: clear pixels are left out, opaque ones copied,
// and the others move (source - screen) * alpha >> 8. The shifts round down.
bool blend(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to, int surface) {
    if (SDL_LockSurface(src) != 0) return false;
    if (SDL_LockSurface(dst) != 0) {
        SDL_UnlockSurface(src);
        return false;
    }
    // The file's own pixels where the picture came from one: the canvas's are premultiplied.
    const Uint8* exact = picture_pixels(src);
    for (int y = 0; y < from.h; ++y) {
        const Uint8* in = exact ? exact + ((from.y + y) * src->w + from.x) * 4 : pixel(src, from.x, from.y + y);
        Uint8* out = pixel(dst, to.x, to.y + y);
        for (int x = 0; x < from.w; ++x, in += 4, out += 4) {
            const int a = in[3];
            for (int c = 0; c < 3; ++c) {
                if (surface >= 0)
                    out[c] = Uint8(out[c] + (((in[c] - out[c]) * surface + 255) >> 8));
                else if (a == 255)
                    out[c] = in[c];
                else if (a != 0)
                    out[c] = Uint8(out[c] + (((in[c] - out[c]) * a) >> 8));
            }
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
    return true;
}
}  // namespace

extern "C" int __wrap_SDL_SetAlpha(SDL_Surface* surface, Uint32 flag, Uint8 alpha) {
    if (surface) surface_alpha[surface] = (flag & SDL_SRCALPHA) ? alpha : SDL_ALPHA_OPAQUE;
    return __real_SDL_SetAlpha(surface, flag, alpha);
}

extern "C" int __wrap_SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!src || !dst) return -1;
    SDL_Rect from, to;
    if (!clip_blit(src, srcrect, SDL_Rect{0, 0, Uint16(dst->w), Uint16(dst->h)}, dstrect, from, to)) return 0;
    if (src == dst) return __real_SDL_UpperBlit(src, &from, dst, &to);
    auto found = surface_alpha.find(src);
    const int alpha = found == surface_alpha.end() ? SDL_ALPHA_OPAQUE : found->second;
    if (alpha == SDL_ALPHA_TRANSPARENT) return 0;
    const bool own_alpha = has_partly_clear_pixels(src);
    // A picture with an alpha of its own and a surface alpha too is the canvas's.
    if (alpha != SDL_ALPHA_OPAQUE && !own_alpha && blend(src, from, dst, to, alpha)) return 0;
    if (alpha == SDL_ALPHA_OPAQUE && own_alpha && blend(src, from, dst, to, -1)) return 0;
    return __real_SDL_UpperBlit(src, &from, dst, &to);
}

extern "C" int __wrap_SDL_FillRect(SDL_Surface* dst, const SDL_Rect* dstrect, Uint32 color) {
    partly_clear.erase(dst);
    return __real_SDL_FillRect(dst, dstrect, color);
}

// A surface made later at the same address starts anew.
extern "C" void __wrap_SDL_FreeSurface(SDL_Surface* surface) {
    surface_alpha.erase(surface);
    partly_clear.erase(surface);
    forget_picture(surface);
    __real_SDL_FreeSurface(surface);
}
