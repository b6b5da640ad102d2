// Pictures in the layout of the screen's pixels.
#pragma once
#include <SDL.h>

// The picture converted to the screen's own format, the one given freed; the
// one given when there is no screen yet or the conversion fails. The web
// edition decodes every picture in the screen's layout already
// (platform/web/picture_file.cpp), so there it keeps the picture.
SDL_Surface* in_screen_format(SDL_Surface* picture);
