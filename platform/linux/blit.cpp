// Blits and fills of the screens. The build links SDL_UpperBlit and
// SDL_FillRect here (--wrap): SDL converts and blends pixel by pixel through
// generic loops, so the few ways the screens draw are done here with exactly
// SDL's pixels, clipping and written-back rectangle: a picture in the
// screen's own layout, opaque or colour-keyed, copied; one hidden by a surface
// alpha of 0 left out; the 24-bit life bar blended by its surface alpha; a
// whole surface filled. Every other blit and fill is SDL's own.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/host/blit_clip.h"
#include "platform/host/sdl_blit.h"
#include "platform/wraps/wraps.h"

namespace {

// Whole bytes of red, green and blue and no alpha channel, in reach.
bool plain(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return !f->palette && !f->Amask && !f->Rloss && !f->Gloss && !f->Bloss && !SDL_MUSTLOCK(s) && !s->locked &&
           s->pixels;
}

bool whole_bytes(const SDL_PixelFormat* f) { return f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0; }

bool plain_words(const SDL_Surface* s) { return s->format->BytesPerPixel == 4 && plain(s); }

bool same_layout(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
    return a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask;
}

Uint32* row(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + x;
}

// As SDL 1.2, which the game was made on, blends a picture of 24-bit pixels
// by its surface alpha onto the screen: each channel moves
// ((source - screen) * alpha + 255) >> 8 towards the source, the shift
// rounding down, and the bits outside red, green and blue end at 0. (SDL2
// divides by 255 and truncates: most of the life bar one level darker.)
//
// d + ((s - d) * a + 255) >> 8 is (s * a + d * (256 - a) + 255) >> 8, whose
// terms are never negative and never above 65535: the four bytes of a pixel
// are blended at once, each in 16 bits of a 64-bit word.
void blend(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to) {
    const uint64_t alpha = src->format->alpha, rest = 256 - alpha;
    const SDL_PixelFormat &sf = *src->format, &df = *dst->format;
    // Channels are whole bytes: where each lies in a pixel of either side,
    // its bytes lowest first.
    const int in_at[3] = {sf.Rshift / 8, sf.Gshift / 8, sf.Bshift / 8};
    const int out_shift[3] = {df.Rshift, df.Gshift, df.Bshift};
    const Uint32 rgb = 0xFFu << df.Rshift | 0xFFu << df.Gshift | 0xFFu << df.Bshift;
    constexpr uint64_t low_bytes = 0x00FF00FF00FF00FFull;
    auto spread = [](uint64_t v) {
        v = (v | v << 16) & 0x0000FFFF0000FFFFull;
        return (v | v << 8) & low_bytes;
    };
    auto gather = [](uint64_t v) {
        v = (v | v >> 8) & 0x0000FFFF0000FFFFull;
        return Uint32(v | v >> 16);
    };
    for (int y = 0; y < from.h; ++y) {
        const Uint8* in = static_cast<const Uint8*>(src->pixels) + (from.y + y) * src->pitch + from.x * 3;
        Uint32* out = row(dst, to.x, to.y + y);
        for (int x = 0; x < from.w; ++x, in += 3) {
            const Uint32 s = Uint32(in[in_at[0]]) << out_shift[0] | Uint32(in[in_at[1]]) << out_shift[1] |
                             Uint32(in[in_at[2]]) << out_shift[2];
            const uint64_t mixed = (spread(s) * alpha + spread(out[x]) * rest + low_bytes) >> 8;
            out[x] = gather(mixed & low_bytes) & rgb;
        }
    }
}

}  // namespace

extern "C" int __wrap_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!src || !dst || src == dst || !plain(src) || !plain_words(dst)) return sdl_blit(src, srcrect, dst, dstrect);
    const SDL_PixelFormat* f = src->format;
    const bool keyed = src->flags & SDL_SRCCOLORKEY, blended = src->flags & SDL_SRCALPHA;
    // Blended by a surface alpha of 0, a picture leaves every pixel as it
    // was: the game hides what is gone that way.
    const bool hidden = blended && f->alpha == SDL_ALPHA_TRANSPARENT;
    const bool copied = !blended && f->BytesPerPixel == 4 && same_layout(f, dst->format);
    // A picture of 24-bit pixels (the life bar), blended as SDL 1.2 blends it.
    const bool mixed = blended && !keyed && f->alpha != SDL_ALPHA_OPAQUE && f->BytesPerPixel == 3 && whole_bytes(f) &&
                       whole_bytes(dst->format) && SDL_BYTEORDER == SDL_LIL_ENDIAN;
    if (!hidden && !copied && !mixed) return sdl_blit(src, srcrect, dst, dstrect);

    SDL_Rect from, to;
    if (!clip_blit(src, srcrect, dst->clip_rect, dstrect, from, to) || hidden) return 0;
    if (mixed) {
        blend(src, from, dst, to);
        return 0;
    }
    // As SDL's keyed copy: the key is compared in all 32 bits, and what is
    // drawn loses the bits outside red, green and blue.
    const Uint32 rgb = f->Rmask | f->Gmask | f->Bmask, key = f->colorkey;
    for (int y = 0; y < from.h; ++y) {
        const Uint32* in = row(src, from.x, from.y + y);
        Uint32* out = row(dst, to.x, to.y + y);
        if (!keyed) {
            std::memcpy(out, in, size_t(from.w) * 4);
            continue;
        }
        for (int x = 0; x < from.w; ++x)
            if (in[x] != key) out[x] = in[x] & rgb;
    }
    return 0;
}

extern "C" int __wrap_SDL_FillRect(SDL_Surface* dst, SDL_Rect* dstrect, Uint32 color) {
    if (dstrect || !dst || !plain_words(dst)) return __real_SDL_FillRect(dst, dstrect, color);
    const SDL_Rect& c = dst->clip_rect;
    if (c.w == 0 || c.h == 0) return 0;
    // One row word by word, the others copies of it: libc's copy is the fastest store there is.
    Uint32* first = row(dst, c.x, c.y);
    std::fill_n(first, c.w, color);
    for (int y = 1; y < c.h; ++y) std::memcpy(row(dst, c.x, c.y + y), first, size_t(c.w) * 4);
    return 0;
}
