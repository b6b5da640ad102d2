#include "game/picture.h"

#include <SDL_image.h>

SDL_Surface* load_picture(const char* file) {
    SDL_Surface* picture = IMG_Load(file);
    // Blended pictures keep their format: SDL blends a source in the screen's
    // own format by another rounding, which would change pixels.
    if (!picture || picture->format->Amask || picture->format->palette || !SDL_GetVideoSurface()) return picture;
    SDL_Surface* converted = SDL_DisplayFormat(picture);
    if (!converted) return picture;
    SDL_FreeSurface(picture);
    return converted;
}
