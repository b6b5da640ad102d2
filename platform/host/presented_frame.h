// The frame last presented, byte for byte, so that a flip of an unchanged
// frame can be left out. Every edition's presentation keeps it here.
#pragma once
#include <SDL.h>

#include <cstddef>

// The bytes of a surface's pixels, row padding included.
size_t frame_bytes(const SDL_Surface* s);
// Black, as SDL 1.2 left a new mode's surface.
void clear_frame(SDL_Surface* s);

// The surface is being presented: it is the frame to compare with from now on.
void frame_presented(const SDL_Surface* s);
// The next flip presents even an unchanged frame.
void frame_must_present();
// At a flip of the screen: false when it holds the frame last presented, else
// true, and it is the frame to compare with from now on. A screen that can't
// be locked to be read is presented.
bool frame_to_present(SDL_Surface* screen);
