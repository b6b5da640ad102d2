#include "platform/host/sdl_blit.h"

#include "platform/host/blit_clip.h"
#include "platform/wraps/wraps.h"

// A picture's own alpha channel is blended here rather than by SDL: SDL 1.2
// (Windows) rounds otherwise than SDL2 under sdl12-compat, and SDL2's own
// vector blenders differ a level apart between builds (Debian's arm64 SDL2
// against the x86-64 ones). Every edition that builds this file blends such
// pictures one way: a channel moves ((source - screen) * alpha) >> 8 towards
// the source, the shift rounding down, and an opaque pixel is the source's.
namespace {
bool whole_bytes(const SDL_PixelFormat* f) { return f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0; }

bool blended_by_own_alpha(const SDL_Surface* src, const SDL_Surface* dst) {
    const SDL_PixelFormat *s = src->format, *d = dst->format;
    return (src->flags & SDL_SRCALPHA) && !(src->flags & SDL_SRCCOLORKEY) && s->Amask == 0xFF000000 && !s->palette &&
           s->BytesPerPixel == 4 && whole_bytes(s) && d->BytesPerPixel == 4 && !d->palette && !d->Amask && !d->Rloss &&
           !d->Gloss && !d->Bloss && whole_bytes(d) && SDL_BYTEORDER == SDL_LIL_ENDIAN && src->pixels && dst->pixels &&
           !SDL_MUSTLOCK(src) && !SDL_MUSTLOCK(dst) && src != dst;
}

void blend(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to) {
    const SDL_PixelFormat &sf = *src->format, &df = *dst->format;
    const int in_at[3] = {sf.Rshift / 8, sf.Gshift / 8, sf.Bshift / 8};
    const int out_at[3] = {df.Rshift / 8, df.Gshift / 8, df.Bshift / 8};
    for (int y = 0; y < from.h; ++y) {
        const Uint8* in = static_cast<const Uint8*>(src->pixels) + (from.y + y) * src->pitch + from.x * 4;
        Uint8* out = static_cast<Uint8*>(dst->pixels) + (to.y + y) * dst->pitch + to.x * 4;
        for (int x = 0; x < from.w; ++x, in += 4, out += 4) {
            const int alpha = in[3];
            if (alpha == 0) continue;
            for (int c = 0; c < 3; ++c) {
                const int s = in[in_at[c]], d = out[out_at[c]];
                out[out_at[c]] = Uint8(alpha == 255 ? s : (((s - d) * alpha) >> 8) + d);
            }
        }
    }
}
}  // namespace

int sdl_blit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!src || !dst || !blended_by_own_alpha(src, dst)) return __real_SDL_UpperBlit(src, srcrect, dst, dstrect);
    SDL_Rect from, to;
    if (clip_blit(src, srcrect, dst->clip_rect, dstrect, from, to)) blend(src, from, dst, to);
    return 0;
}
