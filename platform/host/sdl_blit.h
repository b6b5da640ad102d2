// The blits the console layer leaves to SDL: SDL's own on the desktop, where
// sdl12-compat blends as SDL 2 does; an edition whose SDL blends otherwise
// stands in a file of this name.
#pragma once
#include <SDL.h>

int sdl_blit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect);
