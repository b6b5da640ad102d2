#include "platform/host/sdl_blit.h"

#include "platform/wraps/wraps.h"

int sdl_blit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    return __real_SDL_UpperBlit(src, srcrect, dst, dstrect);
}
