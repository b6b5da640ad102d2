#include "platform/console/screen_format.h"

// The browser's SDL has no SDL_DisplayFormat, and every picture is already in
// the screen's layout: red, green, blue and alpha bytes (platform/web/picture_file.cpp).
SDL_Surface* in_screen_format(SDL_Surface* picture) { return picture; }
