// The game's pictures decoded from their bytes into surfaces in memory: red,
// green, blue and alpha bytes in that order, as the page's canvas keeps them.
// Null for what is not a picture of its kind, or one larger than its bytes or
// than a surface can hold.
#pragma once
#include <SDL.h>

#include <cstddef>

SDL_Surface* decode_png(const Uint8* bytes, size_t size);
// Uncompressed, 24 or 32 bits.
SDL_Surface* decode_bmp(const Uint8* bytes, size_t size);
