// The one call of SDL_image the screens make, and the reader under it, for
// the editions built without SDL_image (Windows, the portable tarball), whose
// pictures load through platform/sdl_image/image_load.cpp.
#pragma once
#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif
// A PNG or BMP picture, told apart by its first bytes as SDL_image does, in
// the surface layout SDL_image 1.2 gives it; NULL with SDL's error set when
// the file can't be read or is neither.
SDL_Surface* IMG_Load(const char* file);
// The same from SOURCE, closed after when FREESRC is not 0.
SDL_Surface* IMG_Load_RW(SDL_RWops* source, int freesrc);
#define IMG_GetError SDL_GetError
#ifdef __cplusplus
}
#endif
