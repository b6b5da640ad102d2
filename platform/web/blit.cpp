// Blits and fills, done here in the surfaces' memory (platform/web/surfaces.cpp):
// the browser's SDL would draw through canvases. Its SDL_UpperBlit neither
// clips to the screen nor writes the clipped rectangle back, which the game
// relies on to hold things at the edges: SDL 1.2's clipping is done here.
// Pixels are red, green, blue and alpha bytes, and every picture is one of
// three kinds, blitted as SDL 1.2 does: a picture hidden by a surface alpha of
// 0 is left out; one with pixels of its own alpha neither clear nor opaque
// (the pause picture) is blended by them; one blended by a surface alpha (the
// life bar) is blended by it; every other is copied, its clear pixels (a
// colour key, platform/web/color_key.cpp) left out, and one with no clear
// pixel (a background) copied row by row.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/host/blit_clip.h"
#include "platform/web/picture_alphas.h"
#include "platform/wraps/wraps.h"

namespace {
// The browser's SDL keeps a surface's alpha to itself.
std::unordered_map<SDL_Surface*, Uint8> surface_alpha;
// What a picture's own alpha holds, found at its first blit and again once it
// is drawn into or keyed: every pixel opaque, some clear and the others
// opaque, or some neither clear nor opaque.
enum class Alphas { opaque, keyed, partly_clear };
std::unordered_map<SDL_Surface*, Alphas> alphas;

Uint8* pixel(SDL_Surface* s, int x, int y) { return static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4; }

bool in_memory(const SDL_Surface* s) { return s->pixels && s->format->BytesPerPixel == 4; }

Alphas alphas_of(SDL_Surface* s) {
    auto known = alphas.find(s);
    if (known != alphas.end()) return known->second;
    Alphas found = Alphas::opaque;
    for (int y = 0; y < s->h && found != Alphas::partly_clear; ++y)
        for (int x = 0; x < s->w && found != Alphas::partly_clear; ++x) {
            const Uint8 a = pixel(s, x, y)[3];
            if (a == 0)
                found = Alphas::keyed;
            else if (a != 255)
                found = Alphas::partly_clear;
        }
    return alphas[s] = found;
}

// As SDL 1.2 blends. By a surface alpha (of a picture without its own): each
// channel moves ((source - screen) * alpha + 255) >> 8 towards the source.
// By the pixels' own alpha: clear pixels are left out, opaque ones copied,
// and the others move (source - screen) * alpha >> 8. The shifts round down.
void blend(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to, int surface) {
    for (int y = 0; y < from.h; ++y) {
        const Uint8* in = pixel(src, from.x, from.y + y);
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
}

// Rows of opaque pixels as they are: whole rows of the same pitch in one go.
void copy_rows(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to) {
    if (from.x == 0 && to.x == 0 && from.w * 4 == src->pitch && src->pitch == dst->pitch) {
        std::memcpy(pixel(dst, 0, to.y), pixel(src, 0, from.y), size_t(src->pitch) * size_t(from.h));
        return;
    }
    for (int y = 0; y < from.h; ++y)
        std::memcpy(pixel(dst, to.x, to.y + y), pixel(src, from.x, from.y + y), size_t(from.w) * 4);
}

// Whole pixels, clear ones left out.
void copy(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to) {
    for (int y = 0; y < from.h; ++y) {
        const Uint32* in = reinterpret_cast<const Uint32*>(pixel(src, from.x, from.y + y));
        Uint32* out = reinterpret_cast<Uint32*>(pixel(dst, to.x, to.y + y));
        for (int x = 0; x < from.w; ++x)
            if (in[x] & 0xFF000000) out[x] = in[x];
    }
}
}  // namespace

int __wrap_SDL_SetAlpha(SDL_Surface* surface, Uint32 flag, Uint8 alpha) {
    if (surface) surface_alpha[surface] = (flag & SDL_SRCALPHA) ? alpha : SDL_ALPHA_OPAQUE;
    return __real_SDL_SetAlpha(surface, flag, alpha);
}

int __wrap_SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!src || !dst || !in_memory(src) || !in_memory(dst)) return -1;
    SDL_Rect from, to;
    if (!clip_blit(src, srcrect, SDL_Rect{0, 0, Uint16(dst->w), Uint16(dst->h)}, dstrect, from, to)) return 0;
    auto found = surface_alpha.find(src);
    const int alpha = found == surface_alpha.end() ? SDL_ALPHA_OPAQUE : found->second;
    if (alpha == SDL_ALPHA_TRANSPARENT) return 0;
    if (src == dst) {
        // A surface onto itself: what is read is the surface as it was.
        SDL_Surface copy_of = *src;
        std::vector<Uint8> before(static_cast<Uint8*>(src->pixels),
                                  static_cast<Uint8*>(src->pixels) + size_t(src->pitch) * size_t(src->h));
        copy_of.pixels = before.data();
        copy(&copy_of, from, dst, to);
    } else if (const Alphas own = alphas_of(src); own == Alphas::partly_clear) {
        blend(src, from, dst, to, -1);
    } else if (alpha != SDL_ALPHA_OPAQUE) {
        blend(src, from, dst, to, alpha);
    } else if (own == Alphas::opaque) {
        copy_rows(src, from, dst, to);
    } else {
        copy(src, from, dst, to);
    }
    alphas.erase(dst);
    return 0;
}

// As SDL 1.2: the rectangle (the whole surface when null) clipped to the
// surface, and the part filled written back into it, though the browser's
// SDL calls it const: it is always the game's own.
int __wrap_SDL_FillRect(SDL_Surface* dst, const SDL_Rect* rect, Uint32 color) {
    SDL_Rect* dstrect = const_cast<SDL_Rect*>(rect);
    if (!dst || !in_memory(dst)) return -1;
    int x0 = 0, y0 = 0, x1 = dst->w, y1 = dst->h;
    if (dstrect) {
        x0 = std::max(x0, int(dstrect->x));
        y0 = std::max(y0, int(dstrect->y));
        x1 = std::min(x1, int(dstrect->x) + int(dstrect->w));
        y1 = std::min(y1, int(dstrect->y) + int(dstrect->h));
        if (x1 < x0) x1 = x0;
        if (y1 < y0) y1 = y0;
        dstrect->x = x0;
        dstrect->y = y0;
        dstrect->w = x1 - x0;
        dstrect->h = y1 - y0;
    }
    for (int y = y0; y < y1; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(pixel(dst, 0, y));
        std::fill(row + x0, row + x1, color);
    }
    alphas.erase(dst);
    return 0;
}

// A surface made later at the same address starts anew.
void __wrap_SDL_FreeSurface(SDL_Surface* surface) {
    surface_alpha.erase(surface);
    alphas.erase(surface);
    color_key_freed(surface);
    __real_SDL_FreeSurface(surface);
}

void picture_changed(SDL_Surface* picture) { alphas.erase(picture); }

std::size_t alphas_kept() { return surface_alpha.size() + alphas.size(); }
