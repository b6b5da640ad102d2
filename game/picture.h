// Pictures loaded in the screen's own pixel format.
#pragma once
#include <SDL.h>

// IMG_Load, then the picture converted once to the screen's format, so that
// each pass blits it as a plain copy instead of converting every pixel again.
// For pictures drawn opaque or with a colour key. A picture with an alpha
// channel or a palette, or one loaded before the screen exists, stays as its
// file gave it; so does any picture when the conversion fails.
SDL_Surface* load_picture(const char* file);
