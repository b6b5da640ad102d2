// SDL 1.2's clipping of a blit, for the console layer's own blits.
#pragma once
#include <SDL.h>

// Clips the source rectangle (the whole source when null) to the source, and
// the destination to clip; writes the place drawn back into dstrect as SDL
// 1.2 does, which the game relies on to hold things at the edges. from is
// what is left of the source; false when nothing is.
bool clip_blit(const SDL_Surface* src, const SDL_Rect* srcrect, const SDL_Rect& clip, SDL_Rect* dstrect, SDL_Rect& from,
               SDL_Rect& to);
