// The frame last presented, byte for byte, so that a flip of an unchanged
// frame can be left out. Every edition's presentation keeps it here.
#pragma once
#include <SDL.h>

// Whether the surface holds exactly the frame last presented, in its layout.
bool frame_presented_already(const SDL_Surface* s);
// The surface is being presented: it is the frame to compare with from now on.
void frame_presented(const SDL_Surface* s);
// The next flip presents even an unchanged frame.
void frame_must_present();
