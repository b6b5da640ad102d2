// Emscripten's SDL_UpperBlit neither clips to the screen nor writes the clipped
// rectangle back, which the game relies on to hold things at the edges: SDL
// 1.2's clipping is done here, and the browser draws what is left.
#include <SDL.h>

extern "C" int __real_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect);

extern "C" int __wrap_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!src || !dst) return -1;
    int sx = 0, sy = 0, w = src->w, h = src->h;
    if (srcrect) {
        sx = srcrect->x, sy = srcrect->y, w = srcrect->w, h = srcrect->h;
        if (sx < 0) w += sx, sx = 0;
        if (sy < 0) h += sy, sy = 0;
        if (sx + w > src->w) w = src->w - sx;
        if (sy + h > src->h) h = src->h - sy;
    }
    SDL_Rect whole{0, 0, dst->w, dst->h};
    SDL_Rect to = dstrect ? *dstrect : SDL_Rect{0, 0, 0, 0};
    const SDL_Rect& clip = whole;
    if (int d = clip.x - to.x; d > 0) w -= d, sx += d, to.x += d;
    if (int d = to.x + w - clip.x - clip.w; d > 0) w -= d;
    if (int d = clip.y - to.y; d > 0) h -= d, sy += d, to.y += d;
    if (int d = to.y + h - clip.y - clip.h; d > 0) h -= d;
    if (dstrect) dstrect->x = to.x, dstrect->y = to.y;
    if (w <= 0 || h <= 0) {
        if (dstrect) dstrect->w = dstrect->h = 0;
        return 0;
    }
    SDL_Rect from{sx, sy, w, h};
    to.w = w, to.h = h;
    if (dstrect) *dstrect = to;
    return __real_SDL_UpperBlit(src, &from, dst, &to);
}
