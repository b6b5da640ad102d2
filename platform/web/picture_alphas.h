// What the blits know of a picture's own alpha, kept from its first blit on,
// and what the colour keys keep of a picture until it is freed.
#pragma once
#include <SDL.h>

#include <cstddef>

// The picture's pixels were changed outside the blits (its colour key
// applied): what its alpha holds is found again at its next blit.
void picture_changed(SDL_Surface* picture);

// The picture is being freed: its colour key is forgotten
// (platform/web/color_key.cpp).
void color_key_freed(SDL_Surface* picture);

// How many pictures the blits and the colour keys keep something of: none of
// one freed, so that a thousand games leave nothing behind.
std::size_t alphas_kept();
std::size_t color_keys_kept();
