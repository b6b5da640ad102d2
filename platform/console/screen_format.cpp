/*
 * Trades a picture for its converted copy, so callers go on with the returned pointer alone.
 */
#include "platform/console/screen_format.h"

SDL_Surface* in_screen_format(SDL_Surface* picture) {
    if (!picture || !SDL_GetVideoSurface()) return picture;
    SDL_Surface* converted = SDL_DisplayFormat(picture);
    if (!converted) return picture;
    SDL_FreeSurface(picture);
    return converted;
}
