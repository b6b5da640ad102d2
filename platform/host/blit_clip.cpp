/*
 * Trims a blit first to the source and then to clip, moving the destination and the source's start
 * together so that the pixels left keep their places.
 */
#include "platform/host/blit_clip.h"

bool clip_blit(const SDL_Surface* src, const SDL_Rect* srcrect, const SDL_Rect& clip, SDL_Rect* dstrect, SDL_Rect& from,
               SDL_Rect& to) {
    int x = dstrect ? dstrect->x : 0, y = dstrect ? dstrect->y : 0;
    int sx = 0, sy = 0, w = src->w, h = src->h;
    if (srcrect) {
        sx = srcrect->x, sy = srcrect->y, w = srcrect->w, h = srcrect->h;
        // A start left of the source shifts the destination too: sx -3, w 10, x 5 become 0, 7, 8.
        if (sx < 0) w += sx, x -= sx, sx = 0;
        if (sy < 0) h += sy, y -= sy, sy = 0;
        if (w > src->w - sx) w = src->w - sx;
        if (h > src->h - sy) h = src->h - sy;
    }
    if (int d = clip.x - x; d > 0) w -= d, x += d, sx += d;
    if (int d = x + w - clip.x - clip.w; d > 0) w -= d;
    if (int d = clip.y - y; d > 0) h -= d, y += d, sy += d;
    if (int d = y + h - clip.y - clip.h; d > 0) h -= d;
    const bool drawn = w > 0 && h > 0;
    // The clipped x and y are still written back when nothing is drawn.
    if (!drawn) w = h = 0;
    to = SDL_Rect{Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    from = SDL_Rect{Sint16(sx), Sint16(sy), Uint16(w), Uint16(h)};
    if (dstrect) *dstrect = to;
    return drawn;
}
