// Emscripten's SDL_UpperBlit neither clips to the screen nor writes the clipped
// rectangle back, which the game relies on to hold things at the edges: SDL
// 1.2's clipping is done here, and the browser draws what is left.
#include <SDL.h>

#include "platform/desktop/blit_clip.h"

extern "C" int __real_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect);

extern "C" int __wrap_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    if (!src || !dst) return -1;
    SDL_Rect from, to;
    if (!clip_blit(src, srcrect, SDL_Rect{0, 0, Uint16(dst->w), Uint16(dst->h)}, dstrect, from, to)) return 0;
    return __real_SDL_UpperBlit(src, &from, dst, &to);
}
