// The blits the console layer's blit leaves to SDL, a picture's own alpha
// blended one way whatever SDL is underneath.
#pragma once
#include <SDL.h>

int sdl_blit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect);
