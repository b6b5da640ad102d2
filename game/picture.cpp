#include "game/picture.h"

#include <SDL_image.h>

#include "platform/console/screen_format.h"

SDL_Surface* load_picture(const char* file) {
    SDL_Surface* picture = IMG_Load(file);
    // Blended pictures keep their format: SDL blends a source in the screen's
    // own format by another rounding, which would change pixels.
    if (!picture || picture->format->Amask || picture->format->palette) return picture;
    return in_screen_format(picture);
}
