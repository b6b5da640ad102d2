// What the blits know of a picture's own alpha, kept from its first blit on.
#pragma once
#include <SDL.h>

// The picture's pixels were changed outside the blits (its colour key
// applied): what its alpha holds is found again at its next blit.
void picture_changed(SDL_Surface* picture);
