// The exact pixels of the PNG pictures the game loads. The browser decodes
// pictures into canvases, whose pixels are kept premultiplied by their alpha:
// a pixel neither clear nor opaque comes back a shade off, so blends that must
// equal SDL's read the file's own pixels instead.
#pragma once
#include <SDL.h>

#include <cstdint>

// The picture's pixels as its file holds them, red, green, blue and alpha
// bytes, w * h of them; null for a picture not loaded from a PNG file.
const uint8_t* picture_pixels(SDL_Surface* picture);
// A surface freed: its pixels go too.
void forget_picture(SDL_Surface* picture);
