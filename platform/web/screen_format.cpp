#include "platform/console/screen_format.h"

// The browser's SDL has no SDL_DisplayFormat, and blits through the canvas.
SDL_Surface* in_screen_format(SDL_Surface* picture) { return picture; }
